#pragma once
// The framework's clock (not the game's own clock, ::TimeManager): the current Unix
// time for the object pool's time stamps and the request signatures.
#include <chrono>
#include <cstdint>
#include <functional>

#include "framework/MonoSingleton.h"

namespace Quorva {

class TimeManager : public MonoSingleton<TimeManager> {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    // Seconds since 1970-01-01 00:00:00 UTC, rounded to the nearest second (halves to even).
    std::uint64_t GetSysTimeStamp() const;

    // Replaces the system clock (tests step time by hand); an empty clock restores it.
    void SetClock(Clock clock) { _clock = std::move(clock); }

  private:
    Clock _clock;
};

}  // namespace Quorva
