/*
 * Keeps one parsed JSON document and answers dotted-path lookups into it, with Translate built on
 * top. LoadJson or LoadJsonText has to succeed first; until then lookups give null. Returned
 * pointers refer into the stored document, so a later successful load invalidates them.
 */
#include "framework/ConfigManager.h"

#include <vector>

#include "engine/json/JsonText.h"
#include "engine/net/PackagedFiles.h"
#include "framework/Utils.h"

namespace Quorva {

namespace {

// "A.B" gives A and B, and an empty path gives one empty part, so the result is never empty. The
// views point into the caller's text.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

const ConfigManager::Json* Member(const ConfigManager::Json& node, std::string_view name) {
    auto it = node.find(name);
    return it == node.end() ? nullptr : &*it;
}

}  // namespace

void ConfigManager::LoadJson() {
    // Packaged files sit beside the game (the engine's assets roots), read directly.
    const std::optional<std::string> text = engine::PackagedFiles::ReadText(kFileName);
    if (!text) {
        engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", kFileName, "cannot be read");
        return;
    }
    LoadJsonText(*text);
}

bool ConfigManager::LoadJsonText(std::string_view text) {
    engine::JsonParseResult parsed = Utils::FmtJsonStr(text);
    if (!parsed) {
        engine::Log::ErrorHere(
            engine::LogName::Method, "{0}--->{1}", kFileName,
            fmt::format("{0} (line {1}, column {2})", parsed.error, parsed.line, parsed.column));
        return false;
    }
    // Replaced only after a successful parse, so a bad text leaves the earlier document in use.
    m_json = std::move(parsed.value);
    return true;
}

const ConfigManager::Json* ConfigManager::GetValue(std::string_view keyStr, std::string* error) const {
    const std::vector<std::string_view> parts = SplitPath(keyStr);
    const Json* root = m_json ? &*m_json : nullptr;
    // A single name that is missing gives null without a report.
    if (parts.size() == 1) return root ? Member(*root, parts[0]) : nullptr;

    auto fail = [&](std::string reason) -> const Json* {
        if (error)
            *error = std::move(reason);
        else
            engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", keyStr, reason);
        return nullptr;
    };
    const Json* current = root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // For "A.B.C", a missing A ends here with a quiet null, while a missing B leaves the loop
        // and is reported as no object holding "C".
        if (!current) return nullptr;
        const Json* next = Member(*current, parts[i]);
        if (next && !next->is_object())
            return fail(fmt::format("\"{0}\" is {1}, not an object", parts[i], next->type_name()));
        current = next;
    }
    if (!current) return fail(fmt::format("no object holds \"{0}\"", parts.back()));
    return Member(*current, parts.back());
}

std::string ConfigManager::Translate(const std::string& key, std::string selected) {
    if (selected.empty()) selected = Utils::GetLanguageType(DeviceLanguage());
    std::string error;
    std::string text;
    const Json* node = GetValue("Translation." + key + "." + selected, &error);
    // With key "Play" and language "en", a missing "Play" entry returns "Play", whereas a "Play"
    // object without "en", or with an empty or null text there, returns "Play.en".
    if (!error.empty()) {
        engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}--->{2}", key, selected, error);
        text = key;
    } else if (node) {
        text = node->is_string() ? node->get<std::string>() : (node->is_null() ? "" : node->dump());
    }
    if (text.empty()) return key + "." + selected;
    return text;
}

}  // namespace Quorva
