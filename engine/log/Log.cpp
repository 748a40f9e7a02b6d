/*
 * Holds the state behind the log and passes finished lines to spdlog. Write records a line's text
 * and count under the mutex, drops it if it is below the level, and otherwise sends it to the
 * logger after unlocking. Init installs a logger with a console and an optional file sink; without
 * it, the first line shown creates a console-only one. A line passes the logger's level first and
 * then each sink's own, which is how the console can show less than the file.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

// Written from any thread (the backend answers on many): the mutex guards the logger pointer
// and the observed lines; it is held only for a string copy, the sinks lock on their own.
struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    // Both levels are atomic so that they can be read without the mutex, as Level() does for each
    // line that names its caller.
    std::atomic<LogLevel> level{LogLevel::Debug};
    std::atomic<LogLevel> consoleLevel{LogLevel::Debug};
    // Kept apart from the logger so that SetConsoleLevel can reach this one sink and leave the
    // file sink alone.
    std::shared_ptr<spdlog::sinks::sink> console;
    // Both arrays are indexed by the LogLevel value: Debug 0, Warning 1, Error 2. Off would be
    // index 3, past the end, so the functions that index them return early for it.
    std::array<std::string, 3> last;
    std::array<int, 3> counts{};
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            return spdlog::level::off;
    }
    return spdlog::level::debug;
}

// Called with the state's mutex held, or before any other thread logs (Init).
std::shared_ptr<spdlog::logger> ConsoleLogger() {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(ToSpd(State().consoleLevel));
    State().console = console;
    auto logger = std::make_shared<spdlog::logger>("globbit", console);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    return logger;
}

}  // namespace

void Log::Init(const std::string& filePath, LogLevel level) {
    auto& state = State();
    auto logger = ConsoleLogger();
    if (!filePath.empty()) {
        // With an error_code a folder that cannot be created does not throw here; if the file then
        // cannot be opened, the sink's constructor reports it below.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(filePath).parent_path(), ec);
        try {
            logger->sinks().push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath));
        } catch (const spdlog::spdlog_ex& e) {
            // The file sink was not added, so this warning goes to the console and logging carries
            // on there.
            logger->warn("log file {} could not be opened: {}", filePath, e.what());
        }
    }
    {
        // The logger is published only once its sinks are complete, so no other thread uses it
        // while the list is still changing.
        std::lock_guard lock(state.mutex);
        state.logger = logger;
    }
    // Must stay outside the block above: SetLevel locks the same non-recursive mutex.
    SetLevel(level);
}

void Log::SetLevel(LogLevel level) {
    auto& state = State();
    state.level = level;
    std::lock_guard lock(state.mutex);
    if (state.logger) {
        state.logger->set_level(ToSpd(level));
        // Warnings and errors are flushed to the file at once; debug lines may wait in the buffer.
        state.logger->flush_on(spdlog::level::warn);
    }
}

LogLevel Log::Level() {
    return State().level;
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& state = State();
    state.consoleLevel = level;
    std::lock_guard lock(state.mutex);
    if (state.console) state.console->set_level(ToSpd(level));
}

void Log::Write(LogLevel level, std::string_view line) {
    auto& state = State();
    if (level == LogLevel::Off) return;
    auto index = static_cast<size_t>(level);
    const bool shown = level >= state.level;
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(state.mutex);
        // Recorded before the level check, so LastLine and Count also see lines that are not
        // shown.
        state.last[index].assign(line);
        ++state.counts[index];
        if (!shown) return;
        if (!state.logger) {
            state.logger = ConsoleLogger();
            state.logger->set_level(ToSpd(state.level));
        }
        // The copied pointer keeps this logger alive if Init replaces it after the lock is
        // released.
        logger = state.logger;
    }
    // The line is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    logger->log(ToSpd(level), "{}", line);
}

void Log::AppendCaller(fmt::memory_buffer& line, const std::source_location& where, LogName name) {
    const CallerName::Parts parts = CallerName::Split(where.function_name());
    if (name == LogName::Qualified) {
        // A free function (a file's helper) is named after its file, which holds one class.
        const std::string_view scope =
            parts.scope.empty() ? CallerName::FileStem(where.file_name()) : parts.scope;
        // Equal names are written once: in the constructor HttpClient::HttpClient the scope and
        // the function match, which gives "HttpClient--->".
        if (!scope.empty() && scope != parts.function) {
            line.append(scope);
            line.push_back('.');
        }
    }
    line.append(parts.function);
    constexpr std::string_view kSeparator = "--->";
    line.append(kSeparator);
}

// Lets WriteHere skip the formatting of a filtered line while Count still includes it, as it does
// for lines that go through Write.
void Log::CountFiltered(LogLevel level) {
    if (level == LogLevel::Off) return;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    ++state.counts[static_cast<size_t>(level)];
}

std::string Log::LastLine(LogLevel level) {
    if (level == LogLevel::Off) return {};
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.last[static_cast<size_t>(level)];
}

int Log::Count(LogLevel level) {
    if (level == LogLevel::Off) return 0;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.counts[static_cast<size_t>(level)];
}

void Log::ResetCounters() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.counts = {};
    for (auto& line : state.last) line.clear();
}

}  // namespace engine
