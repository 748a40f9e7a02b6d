#pragma once
// The game core's doors to the subsystems assembled around it: the hero, the item spawner, the
// SDK bridge's interstitial query and the scene's ground ray. The scene assembly (game/scene)
// points them at the real components; an unset door answers neutrally (income 0, hero at the
// origin, no pick-up, no ad query, no ray hit), so the core starts and runs headless with
// whatever has been assembled, and its own tests need nothing else.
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
    // A ray cast against the scene's colliders in `layerMask`; true with the hit point.
    static inline std::function<bool(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     std::uint32_t layerMask, glm::vec3& point)>
        Raycast;

    static float Income() { return PlayerIncome ? PlayerIncome() : 0.0f; }
    static glm::vec3 Hero() { return HeroPosition ? HeroPosition() : glm::vec3(0.0f); }

    // Every door back to unset (tests).
    static void Reset() {
        PlayerIncome = nullptr;
        HeroPosition = nullptr;
        CreateItems = nullptr;
        IsInsertAdReady = nullptr;
        Raycast = nullptr;
    }
};
