/*
 * Adds each frame's unscaled time to a stored total and drives the saves, reports and banner
 * requests. Start must run before anything is saved: it reads the total, sets _started and works
 * out where the minute timer and the milestones resume. Update then passes the frame time to
 * Advance, which checks each timer in turn.
 */
#include "game/core/TimeManager.h"

#include <cmath>
#include <ctime>
#include <string>

#include "engine/log/Log.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "framework/platform/PlatformManager.h"

namespace {

std::tm LocalParts(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// Built from the local calendar date, so two results differ by whole days even where a clock
// change makes a day 23 or 25 hours long.
std::chrono::sys_days CivilDay(std::chrono::system_clock::time_point time) {
    const std::tm parts = LocalParts(time);
    return std::chrono::sys_days(std::chrono::year(parts.tm_year + 1900) /
                                 std::chrono::month(static_cast<unsigned>(parts.tm_mon + 1)) /
                                 std::chrono::day(static_cast<unsigned>(parts.tm_mday)));
}

void Report(const std::string& eventName, const std::string& ext) {
    if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance())
        platform->ReportEvent(eventName, "", ext);
}

}  // namespace

std::chrono::system_clock::time_point TimeManager::LocalMidnight(std::chrono::system_clock::time_point time) {
    std::tm parts = LocalParts(time);
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // Midnight can lie on the other side of a daylight saving change from `time`; -1 makes mktime
    // work out which offset applies.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

std::int32_t TimeManager::DaysBetween(std::chrono::system_clock::time_point from,
                                      std::chrono::system_clock::time_point to) {
    return static_cast<std::int32_t>((CivilDay(to) - CivilDay(from)).count());
}

void TimeManager::Awake() {
    if (!_instance) _instance = this;
}

void TimeManager::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    // The program ends: keep the seconds since the last periodic save.
    if (engine::SaveStore* store = engine::SaveStore::DefaultIfOpen(); store && _started)
        store->SaveDouble(kUserRealRunTimeKey, UserRealRunTime);
}

void TimeManager::Start() {
    engine::SaveStore& store = engine::SaveStore::Default();
    if (store.HasKey(kUserRealRunTimeKey)) {
        UserRealRunTime = store.LoadDouble(kUserRealRunTimeKey);
        // A NaN would survive every later addition, so counting restarts; the next save overwrites
        // the stored value.
        if (!std::isfinite(UserRealRunTime) || UserRealRunTime < 0.0) {
            engine::Log::ErrorHere("{0}--->{1}", kUserRealRunTimeKey, "damaged total time, counting from 0");
            UserRealRunTime = 0.0;
        }
    } else {
        store.SaveDouble(kUserRealRunTimeKey, UserRealRunTime);
    }
    _started = true;

    const auto today = LocalMidnight(_clock ? _clock() : std::chrono::system_clock::now());
    if (store.HasKey(kUserLoginDayKey)) {
        const auto lastDay = store.LoadDateTime(kUserLoginDayKey);
        // The old date has to be read before this write. A second launch on the same day reports
        // 1, one on the next day 2.
        store.SaveDateTime(kUserLoginDayKey, today);
        Report("Day", std::to_string(DaysBetween(lastDay, today) + 1));
    } else {
        store.SaveDateTime(kUserLoginDayKey, today);
        Report("Day", "1");
    }

    // Finds the highest milestone already passed, so that it is not reported again. A total of 700
    // s stops at k = 1 (600) and sets TimeLevel to 2, leaving 900 as the next. Past the last one
    // the level lies outside the array, and Advance reports no more.
    for (std::int32_t k = static_cast<std::int32_t>(TimeLevels.size()) - 1; k >= 0; --k) {
        if (UserRealRunTime > TimeLevels[static_cast<std::size_t>(k)]) {
            TimeLevel = k == static_cast<std::int32_t>(TimeLevels.size()) - 1 ? kAllMilestonesPast
                                                                              : std::max(TimeLevel, k + 1);
            break;
        }
    }

    SavaTimeData_Timer = 0.0f;
    // Resumes part-way through the minute: a total of 130 s starts the timer at 10, so the next
    // report is about 50 s away.
    ReportTimeData_Timer = static_cast<float>(static_cast<std::int64_t>(UserRealRunTime) % 60);
    Banner_Timer = 0.0f;
    BannerCallSuccess = false;
    BannerTimes = 3;
}

void TimeManager::Update() {
    Advance(engine::Time::UnscaledDeltaTime());
}

void TimeManager::Advance(float d) {
    UserRealRunTime += d;
    SavaTimeData_Timer += d;
    ReportTimeData_Timer += d;

    if (SavaTimeData_Timer > IntervalToSavaTimeData) SaveNow();
    if (ReportTimeData_Timer > IntervalToReportTimeData) {
        ReportTimeData_Timer = 0.0f;
        Report("Play_Time", std::to_string(static_cast<std::int64_t>(UserRealRunTime)));
    }
    if (TimeLevel >= 0 && TimeLevel < static_cast<std::int32_t>(TimeLevels.size()) &&
        UserRealRunTime > TimeLevels[static_cast<std::size_t>(TimeLevel)]) {
        Report("Time_Level_" + std::to_string(TimeLevel + 1), std::to_string(TimeLevel + 1));
        ++TimeLevel;
    }

    // Stops once three requests were made and the last still counts as successful; a callback that
    // clears BannerCallSuccess starts it again.
    if (!(BannerCallSuccess && BannerTimes <= 0)) Banner_Timer += d;
    // Frame times summed in a float can end just short of 10; the epsilon still lets the request
    // go out in that frame.
    if (Banner_Timer + static_cast<float>(engine::Time::kDueEpsilon) >= IntervalToCallBanner) {
        Banner_Timer = 0.0f;
        --BannerTimes;
        // Set before the request, so that a callback running inside the call can still clear it.
        BannerCallSuccess = true;
        RequestBanner();
    }
}

void TimeManager::SaveNow() {
    if (!_started) return;
    SavaTimeData_Timer = 0.0f;
    engine::SaveStore::Default().SaveDouble(kUserRealRunTimeKey, UserRealRunTime);
}

void TimeManager::RequestBanner() {
    Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
    if (!platform) return;
    // The callback may run after this clock is gone, so it holds a Ref and checks it instead of
    // capturing `this`.
    engine::Ref<TimeManager> self(this);
    platform->playADAndReportEvent(
        Quorva::AdType::Banner, "Banner",
        [](engine::Component*, const std::any&) {
            if (Quorva::PlatformManager* p = Quorva::PlatformManager::Instance()) {
                p->CheckBannerShow();
                p->CheckRevenue();
            }
        },
        [self](engine::Component*, const std::any&) {
            Report("Banner", "4");
            if (TimeManager* clock = self.get()) clock->BannerCallSuccess = false;
        });
}
