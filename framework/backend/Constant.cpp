/*
 * Reads the service settings file into process-wide values, all or nothing. Load opens and parses
 * the file, pulls its texts into locals, checks their form and copies them out only if the problem
 * list is still empty. Once a stage has reported something, the later ones are skipped, but
 * problems within the member and form stages are gathered together. A successful load sets a flag,
 * which EnsureLoaded tests before it loads the default file.
 */
#include "framework/backend/Constant.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetRoots.h"
#include "engine/log/Log.h"

// Starts as an empty object, because a default-constructed value would be JSON null.
nlohmann::json Constant::SERVER_CONFIG = nlohmann::json::object();

namespace {

// Set only by a successful load. A later load that fails leaves both the flag and the earlier
// values in place.
bool gLoaded = false;

bool IsHex(const std::string& text, std::size_t length) {
    if (text.size() != length) return false;
    // std::isxdigit needs a value in the range of unsigned char; a plain char may be negative for
    // bytes outside ASCII.
    for (unsigned char c : text) {
        if (!std::isxdigit(c)) return false;
    }
    return true;
}

// A text member at a '/'-separated path, or a problem naming it.
const std::string* TextAt(const nlohmann::json& root, std::initializer_list<const char*> path,
                          const std::string& file, std::vector<std::string>& problems) {
    const nlohmann::json* node = &root;
    std::string name;
    for (const char* part : path) {
        // The name grows with the walk, so a message names the first missing level: "servers" if
        // the whole object is absent, "servers.local" if only the member is.
        name += name.empty() ? part : std::string(".") + part;
        if (!node->is_object() || !node->contains(part)) {
            problems.push_back(fmt::format("{0}: missing \"{1}\"", file, name));
            return nullptr;
        }
        node = &(*node)[part];
    }
    if (!node->is_string()) {
        problems.push_back(fmt::format("{0}: \"{1}\" must be a string", file, name));
        return nullptr;
    }
    // Points into the parsed document, so it is valid only as long as root is; Load copies the
    // text at once.
    return node->get_ptr<const std::string*>();
}

}  // namespace

std::filesystem::path Constant::DefaultSettingsPath() {
    return engine::AssetRoots::Locate("settings/service.json");
}

std::filesystem::path Constant::ChooseSettingsPath(const std::string& commandLine) {
    if (!commandLine.empty()) return commandLine;
    // A variable that is set but empty counts as not set.
    if (const char* fromEnvironment = std::getenv(kSettingsVariable); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return DefaultSettingsPath();
}

std::vector<std::string> Constant::Load(const std::filesystem::path& settingsFile) {
    std::vector<std::string> problems;
    const std::string file = settingsFile.string();
    std::ifstream in(settingsFile);
    if (!in) {
        problems.push_back(
            fmt::format("{0}: cannot open the service settings ({1})", file, std::strerror(errno)));
    }
    nlohmann::json root;
    if (problems.empty()) {
        try {
            root = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception& error) {  // syntax, or a number out of range
            problems.push_back(fmt::format("{0}: malformed JSON: {1}", file, error.what()));
        }
    }
    if (problems.empty() && !root.is_object())
        problems.push_back(fmt::format("{0}: the top level must be an object", file));

    std::string key, local, china, foreign, insert, video, banner;
    if (problems.empty()) {
        // A failed lookup leaves its target empty and goes on to the next, so one run reports
        // every missing member.
        const auto take = [&](std::initializer_list<const char*> path, std::string& into) {
            if (const std::string* text = TextAt(root, path, file, problems)) into = *text;
        };
        // These strings must match the settings file letter for letter, and the messages below
        // repeat them.
        take({"appKey"}, key);
        take({"servers", "local"}, local);
        take({"servers", "china"}, china);
        take({"servers", "foreign"}, foreign);
        take({"adUnits", "InsertScreenUitId"}, insert);
        take({"adUnits", "vidoeUitId"}, video);
        take({"adUnits", "bannerUitId"}, banner);
    }
    // Form is checked only when every text was found, so a missing member is not reported a second
    // time as malformed.
    if (problems.empty()) {
        // The key's value is a secret: messages name it, never show it.
        if (key.size() != 32)
            problems.push_back(
                fmt::format("{0}: \"appKey\" must be 32 characters, has {1}", file, key.size()));
        for (const auto& [name, url] :
             {std::pair{"local", &local}, std::pair{"china", &china}, std::pair{"foreign", &foreign}}) {
            const bool scheme = url->starts_with("http://") || url->starts_with("https://");
            if (!scheme || !url->ends_with("/")) {
                problems.push_back(
                    fmt::format("{0}: \"servers.{1}\" must be an http(s) URL ending in \"/\", is \"{2}\"",
                                file, name, *url));
            }
        }
        for (const auto& [name, id] : {std::pair{"InsertScreenUitId", &insert},
                                       std::pair{"vidoeUitId", &video}, std::pair{"bannerUitId", &banner}}) {
            if (!IsHex(*id, 16)) {
                problems.push_back(fmt::format(
                    "{0}: \"adUnits.{1}\" must be 16 hexadecimal digits, is \"{2}\"", file, name, *id));
            }
        }
    }

    // No setting has been written up to this point, so returning here keeps whatever an earlier
    // load stored.
    if (!problems.empty()) {
        for (const auto& problem : problems) engine::Log::ErrorHere("{0}", problem);
        return problems;
    }
    APP_KEY = key;
    SERVER_LOCAL = local;
    SERVER_CHINA = china;
    SERVER_INTER = foreign;
    // The map holds its own copies of the URLs, so it must be filled after the three assignments
    // above, and a later change to one of those does not reach it.
    SERVERS = {{ServerState::local, SERVER_LOCAL},
               {ServerState::china, SERVER_CHINA},
               {ServerState::foreign, SERVER_INTER}};
    AD_INSERT_IMAGE_ID = insert;
    AD_Video_ID = video;
    AD_BANNER_ID = banner;
    gLoaded = true;
    engine::Log::DebugHere("{0}", file);
    return problems;
}

void Constant::EnsureLoaded() {
    // After a failed load the next call reads the file again. The returned problems are dropped
    // here, as Load has already logged them.
    if (!gLoaded) Load();
}

bool Constant::IsLoaded() {
    return gLoaded;
}
