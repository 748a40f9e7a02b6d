#pragma once
// The platform side's doors up to the game it serves: the install's user values a report
// carries and where the host's interstitial answer goes. The game manager points them at
// itself; an unset door answers neutrally (no user values, the answer dropped), so the
// platform managers run and are tested without a game.
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace Quorva {

struct PlatformHooks {
    // GameManager::GetUserData: the install's stored value of a user property (play_id, ...);
    // nullopt while there is no game manager.
    static inline std::function<std::optional<std::string>(const char*)> UserData;
    // Sets GameManager::isInsertAdReady; ignored while there is no game manager.
    static inline std::function<void(bool)> SetInsertAdReady;

    // Every door back to unset (tests).
    static void Reset() {
        UserData = nullptr;
        SetInsertAdReady = nullptr;
    }
};

}  // namespace Quorva
