#pragma once
// Process-wide settings of the service layer. Fixed values live here; the application key, the
// three backend base URLs and the built-in ad unit identifiers come from the shipped settings
// file (settings/service.json in the packaged data, or the file given by --settings or the
// GLOBBIT_SETTINGS environment variable), read once at start by Load(). The ad identifiers and
// SERVER_CONFIG are replaced when the remote configuration arrives; CUR_SERVER is set by the
// backend selector (Dropdown).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/backend/ServerState.h"

class Constant {
  public:
    static inline std::string Version = "1.0.6";

    static inline std::string AD_INSERT_IMAGE_ID;
    static inline std::string AD_Video_ID;
    static inline std::string AD_BANNER_ID;

    // Device language name → language tag of the configuration file.
    static inline std::map<std::string, std::string> LANGUAGE_TO_TYPE = {{"English", "En"},
                                                                         {"Chinese", "Zh"},
                                                                         {"Japanese", "Jap"},
                                                                         {"ChineseSimplified", "Zh"},
                                                                         {"ChineseTraditional", "Zh"}};
    static inline std::string GameLanguage = "En";
    static inline std::string GAME_ID = "Globbit";

    // Base URLs, each ending in "/" so that an API path is simply appended.
    static inline std::string SERVER_LOCAL;
    static inline std::string SERVER_CHINA;
    static inline std::string SERVER_INTER;
    static inline std::map<ServerState, std::string> SERVERS;
    static inline std::string CUR_SERVER;

    // Shared with the backend; signs every request. Never logged.
    static inline std::string APP_KEY;

    // The remote configuration (an object); defined in Constant.cpp so this header needs no JSON.
    static nlohmann::json SERVER_CONFIG;

    // The shipped settings file.
    static std::filesystem::path DefaultSettingsPath();
    // The file to read: the command line's, else $GLOBBIT_SETTINGS, else the shipped one.
    static constexpr const char* kSettingsVariable = "GLOBBIT_SETTINGS";
    static std::filesystem::path ChooseSettingsPath(const std::string& commandLine);
    // Reads the settings; returns every problem (empty: all set). On a problem nothing is
    // changed. main calls it before the first frame and stops when it reports anything.
    static std::vector<std::string> Load(const std::filesystem::path& settingsFile = DefaultSettingsPath());
    // Loads the default file unless a load has succeeded already (for components that need the
    // URLs and may run before main's check, e.g. in tests).
    static void EnsureLoaded();
    static bool IsLoaded();
};
