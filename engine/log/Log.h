#pragma once
// The levelled debug log: a console sink and a file in the user's state folder.
// Texts use fmt's positional style, e.g. Log::Debug("{0}--->{1}", where, what).
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Warning, Error, Off };

class Log {
  public:
    // Opens the file sink at `filePath` (empty: console only). Safe to call more than once.
    static void Init(const std::string& filePath, LogLevel level = LogLevel::Debug);
    static void SetLevel(LogLevel level);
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

    static void Write(LogLevel level, std::string_view line);

    // Tests observe what was logged: the last line written at each level (a copy: another
    // thread may write the next one), and a counter. Safe from any thread.
    static std::string LastLine(LogLevel level);
    static int Count(LogLevel level);
    static void ResetCounters();
};

}  // namespace engine
