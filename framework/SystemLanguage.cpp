/*
 * Works out the device language from the POSIX locale variables and gives languages their names.
 * DeviceLanguage picks the first usable variable and passes its text to SystemLanguageFromLocale,
 * which matches the language code exactly, case included, and looks at the region only for
 * Chinese.
 */
#include "framework/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

namespace Quorva {

std::string_view SystemLanguageName(SystemLanguage language) {
    // Without a default label, Unknown and values outside the enumeration both end at the final
    // return.
    switch (language) {
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::Japanese:
            return "Japanese";
        case SystemLanguage::Korean:
            return "Korean";
        case SystemLanguage::French:
            return "French";
        case SystemLanguage::German:
            return "German";
        case SystemLanguage::Spanish:
            return "Spanish";
        case SystemLanguage::Portuguese:
            return "Portuguese";
        case SystemLanguage::Italian:
            return "Italian";
        case SystemLanguage::Russian:
            return "Russian";
        case SystemLanguage::Unknown:
            break;
    }
    return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // "ll[_RR][.codeset][@modifier]"
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    if (language == "zh") {
        // The size check matters because substr(3) throws on a bare "zh". For "zh_TW.UTF-8" the
        // two characters from index 3 are "TW", giving ChineseTraditional; a missing or unlisted
        // region gives plain Chinese.
        const std::string_view region = locale.size() > 3 ? locale.substr(3, 2) : std::string_view{};
        if (region == "CN" || region == "SG") return SystemLanguage::ChineseSimplified;
        if (region == "TW" || region == "HK" || region == "MO") return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    static constexpr std::array<std::pair<std::string_view, SystemLanguage>, 10> kCodes{{
        {"en", SystemLanguage::English},
        {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},
        {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},
        {"es", SystemLanguage::Spanish},
        {"pt", SystemLanguage::Portuguese},
        {"it", SystemLanguage::Italian},
        {"ru", SystemLanguage::Russian},
        {"C", SystemLanguage::English},  // the plain POSIX locale
    }};
    // The suffix is already cut off, so "pt_BR.UTF-8" is compared as "pt" and "C.UTF-8" as "C".
    for (const auto& [code, value] : kCodes)
        if (language == code) return value;
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string_view text = value;
        // LANGUAGE may list several, "fr:en": the first one counts.
        text = text.substr(0, text.find(':'));
        // A value such as ":en" leaves nothing before the colon, so the next variable is tried. An
        // unrecognised code does not fall through: it returns Unknown at once.
        if (!text.empty()) return SystemLanguageFromLocale(text);
    }
    // No locale set at all is the POSIX "C" locale.
    return SystemLanguage::English;
}

}  // namespace Quorva
