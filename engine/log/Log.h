#pragma once
// The levelled debug log: a console sink and a file in the user's state folder.
// Texts use fmt's positional style, e.g. Log::Debug("{0} of {1}", part, whole). Lines that
// say where they come from ("Audio.Init--->no audio driver") use DebugHere/WarningHere/
// ErrorHere, which take the function's name from the caller's source location.
#include <fmt/format.h>

#include <iterator>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/log/CallerName.h"

namespace engine {

enum class LogLevel { Debug, Warning, Error, Off };

class Log {
  public:
    // Opens the file sink at `filePath` (empty: console only). Safe to call more than once.
    static void Init(const std::string& filePath, LogLevel level = LogLevel::Debug);
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    // The console may show less than the file keeps (the game shows warnings and errors unless
    // asked to be verbose); the file records everything from SetLevel's level up.
    static void SetConsoleLevel(LogLevel level);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> text, Args&&... args) {
        Write(LogLevel::Debug, fmt::format(text, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> text, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(text, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> text, Args&&... args) {
        Write(LogLevel::Error, fmt::format(text, std::forward<Args>(args)...));
    }

    // A format text and the place it is written at: the caller's source location is taken
    // when the text literal converts, so no call site names its function by hand.
    template <typename... Args>
    struct Here {
        template <typename Text>
        requires std::is_convertible_v<const Text&, std::string_view>
        consteval Here(const Text& format, std::source_location caller = std::source_location::current())
            : text(format), where(caller) {}
        fmt::format_string<Args...> text;
        std::source_location where;
    };

    // "Class.Function--->text" (LogName::Method: "Function--->text"; a free function takes
    // its file's name for the class), e.g.
    // Log::WarningHere("{0}--->no such clip", name) in Audio::PlayEffect writes
    // "Audio.PlayEffect--->Click--->no such clip". Below Level() the line is counted and
    // nothing else: no formatting, no allocation (LastLine keeps the previous line).
    template <typename... Args>
    static void DebugHere(Here<std::type_identity_t<Args>...> text, Args&&... args) {
        WriteHere(LogLevel::Debug, LogName::Qualified, text, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void DebugHere(LogName name, Here<std::type_identity_t<Args>...> text, Args&&... args) {
        WriteHere(LogLevel::Debug, name, text, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void WarningHere(Here<std::type_identity_t<Args>...> text, Args&&... args) {
        WriteHere(LogLevel::Warning, LogName::Qualified, text, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void WarningHere(LogName name, Here<std::type_identity_t<Args>...> text, Args&&... args) {
        WriteHere(LogLevel::Warning, name, text, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void ErrorHere(Here<std::type_identity_t<Args>...> text, Args&&... args) {
        WriteHere(LogLevel::Error, LogName::Qualified, text, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void ErrorHere(LogName name, Here<std::type_identity_t<Args>...> text, Args&&... args) {
        WriteHere(LogLevel::Error, name, text, std::forward<Args>(args)...);
    }

    static void Write(LogLevel level, std::string_view line);

    // Tests observe what was logged: the last line written at each level (a copy: another
    // thread may write the next one), and a counter. Safe from any thread.
    static std::string LastLine(LogLevel level);
    static int Count(LogLevel level);
    static void ResetCounters();

  private:
    template <typename... Args>
    static void WriteHere(LogLevel level, LogName name, const Here<std::type_identity_t<Args>...>& text,
                          Args&&... args) {
        if (level < Level()) {
            CountFiltered(level);
            return;
        }
        fmt::memory_buffer line;  // on the stack up to 500 characters
        AppendCaller(line, text.where, name);
        fmt::format_to(std::back_inserter(line), text.text, std::forward<Args>(args)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
    // "Class.Function--->" (or "Function--->") of `where` onto `line`.
    static void AppendCaller(fmt::memory_buffer& line, const std::source_location& where, LogName name);
    static void CountFiltered(LogLevel level);
};

}  // namespace engine
