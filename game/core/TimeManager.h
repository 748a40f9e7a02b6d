#pragma once
// The game's wall clock (not the framework's Quorva::TimeManager): counts the player's total
// time in the app across launches, reports it (play time every minute of total time, the time
// milestones, the days since the last launch) and requests the banner on a fixed rhythm.
// Everything here runs on unscaled time, so it goes on in the hall, while paused and in every
// screen.
//
// Save-store keys: "UserRealRunTime" (float seconds, written with double precision so the count
// stays exact for years of play; older saves' floats read as they are), "UserLoginDay" (the date
// of the last launch, local midnight). The total is saved every 2 s, at every pause and when
// the window loses focus (SaveNow), and when the clock ends (program exit): a normal exit loses
// no play time, a killed program at most the last 2 s. One write costs tens of microseconds
// (the store commits in WAL mode without a sync), so saving this often costs nothing visible.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TimeManager : public engine::Component {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* kUserRealRunTimeKey = "UserRealRunTime";
    static constexpr const char* kUserLoginDayKey = "UserLoginDay";
    static constexpr float ConstLengthOfGame = 600.0f;
    static constexpr float IntervalToSavaTimeData = 2.0f;
    static constexpr float IntervalToReportTimeData = 60.0f;
    static constexpr float IntervalToCallBanner = 10.0f;
    static constexpr std::int32_t kAllMilestonesPast = 100;

    static TimeManager* Instance() { return _instance.get(); }

    // Seconds; double, since a float stops counting 1/60 s frames at 2^19 s.
    double UserRealRunTime = 0.0;
    std::int32_t TimeLevel = 0;
    std::array<float, 8> TimeLevels = {300, 600, 900, 1200, 1500, 1800, 2700, 3600};
    float SavaTimeData_Timer = 0.0f;
    float ReportTimeData_Timer = 0.0f;
    float Banner_Timer = 0.0f;
    bool BannerCallSuccess = false;
    std::int32_t BannerTimes = 3;

    // Local wall-clock "now" for the launch day (tests set a fixed day); empty: the system clock.
    static void SetClock(Clock clock) { _clock = std::move(clock); }
    // The clock's "now" (the system clock's unless one was set).
    static std::chrono::system_clock::time_point Now() {
        return _clock ? _clock() : std::chrono::system_clock::now();
    }
    // Whole calendar days from the local date of `from` to the local date of `to`.
    static std::int32_t DaysBetween(std::chrono::system_clock::time_point from,
                                    std::chrono::system_clock::time_point to);
    // Local midnight of the day of `time`.
    static std::chrono::system_clock::time_point LocalMidnight(std::chrono::system_clock::time_point time);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // One frame of `unscaledDeltaTime` seconds (Update with the engine's unscaled frame time).
    void Advance(float unscaledDeltaTime);
    // Writes the total now (a pause, a lost focus: the player may not come back) and starts
    // the save interval afresh. Nothing before the stored total was read.
    void SaveNow();

  private:
    void RequestBanner();

    bool _started = false;  // the total was read from the store
    static inline engine::Ref<TimeManager> _instance;
    static inline Clock _clock;
};
