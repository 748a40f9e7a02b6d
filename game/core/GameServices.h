#pragma once
// The game core's doors to the subsystems assembled around it: the hero, the item spawner and
// the SDK bridge's interstitial query. The scene assembly (game/scene) points them at the real
// components; an unset door answers neutrally (income 0, hero at the origin, no pick-up, no ad
// query), so the core starts and runs headless with whatever has been assembled, and its own
// tests need nothing else.
//
// Main thread only; read on lifecycle moments and once per frame.
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

struct GameServices {
    // The income attribute of the player manager's current attribute set.
    static inline std::function<float()> PlayerIncome;
    // The hero's world position.
    static inline std::function<glm::vec3()> HeroPosition;
    // ItemsCreator.CreateItems(slot): places a pick-up of that slot.
    static inline std::function<void(std::int32_t)> CreateItems;
    // PlatformManager.IsInsertAdReady: asks the host whether an interstitial is loaded; the
    // answer comes later through the bridge, which sets GameManager::isInsertAdReady.
    static inline std::function<void()> IsInsertAdReady;

    static float Income() { return PlayerIncome ? PlayerIncome() : 0.0f; }
    static glm::vec3 Hero() { return HeroPosition ? HeroPosition() : glm::vec3(0.0f); }

    // Every door back to unset (tests).
    static void Reset() {
        PlayerIncome = nullptr;
        HeroPosition = nullptr;
        CreateItems = nullptr;
        IsInsertAdReady = nullptr;
    }
};
