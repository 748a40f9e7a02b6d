#pragma once
// The name a log line gives the function that wrote it, read from the compiler's spelling
// of that function (std::source_location::function_name()). No reflection, no allocation:
// the parts are views into the compiler's constant text.
#include <string_view>

namespace engine {

// "Audio.Init" (the class and the function) or "Init" (the function alone, the framework's
// style). A free function is named after its file: OpenMixer in Audio.cpp is "Audio.OpenMixer"
// ("main" in main.cpp stays "main").
enum class LogName { Qualified, Method };

class CallerName {
  public:
    struct Parts {
        std::string_view scope;     // "Audio"; empty for a free function
        std::string_view function;  // "Init"
    };

    // "static bool engine::Audio::Init(const Options&)" -> {"Audio", "Init"}. The return
    // type, parameters and template arguments are dropped; a lambda is named after the
    // function around it. Scopes that start in lower case or are anonymous are namespaces
    // ("engine", "{anonymous}") and never become the scope.
    static Parts Split(std::string_view pretty);
    // "engine/audio/Audio.cpp" -> "Audio".
    static std::string_view FileStem(std::string_view path);
};

}  // namespace engine
