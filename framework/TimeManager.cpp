/*
 * Turns the injected clock, or the system clock without one, into whole Unix seconds.
 */
#include "framework/TimeManager.h"

#include "framework/Utils.h"

namespace Quorva {

std::uint64_t TimeManager::GetSysTimeStamp() const {
    return Utils::ConvertDateTimeToLong(_clock ? _clock() : std::chrono::system_clock::now());
}

}  // namespace Quorva
