#pragma once
// The language of the device's user interface, as the host reports it. On the desktop
// it is read from the locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
#include <string_view>

namespace Quorva {

enum class SystemLanguage {
    Unknown,
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Portuguese,
    Italian,
    Russian,
};

// "English", "ChineseSimplified", ... ("Unknown" for Unknown).
std::string_view SystemLanguageName(SystemLanguage language);

// The device language from a locale name such as "zh_CN.UTF-8", "ja", "fr_FR".
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The language of this machine's user.
SystemLanguage DeviceLanguage();

}  // namespace Quorva
