/*
 * Fills the record that goes into an analytics report from a status text, the user data behind a
 * hook, the clock and the version constant.
 */
#include "framework/platform/SerializeEventReport.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "framework/backend/Constant.h"
#include "framework/platform/PlatformHooks.h"

namespace Quorva {

SerializeEventReport SerializeEventReport::Make(const std::string& status) {
    SerializeEventReport report;
    report.status = status;
    // Without the hook the three user fields stay empty; with it, a missing property also becomes
    // an empty text.
    if (PlatformHooks::UserData) {
        report.play_id = PlatformHooks::UserData(kPlayIdKey).value_or("");
        report.quorva_id = PlatformHooks::UserData(kQuorvaIdKey).value_or("");
        report.user_create_time = PlatformHooks::UserData(kUserCreateTimeKey).value_or("");
    }
    report.historytime = FormatDateTime(std::chrono::system_clock::now());
    report.version = Constant::Version;
    return report;
}

std::string SerializeEventReport::FormatDateTime(std::chrono::system_clock::time_point dateTime) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(dateTime);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from zero, so 124 and 2 print as "2024-03".
    return fmt::format("{0}-{1:02}-{2:02} {3:02}:{4:02}:{5:02}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace Quorva
