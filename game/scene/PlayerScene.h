#pragma once
// The hero's part of the scene: the eight hero model templates (each with its hero component,
// animator and its two shared attribute sets, listed in the game manager's Jelly3DList), the
// hero object with its body, model holder and controller, the player manager, the level-up
// effect template and the floating joystick. Every number comes from the "player" section of
// assets/Scene.json.
//
//     std::vector<std::string> problems;
//     auto values = PlayerScene::LoadValues(problems);   // problems: refuse to start
//     PlayerScene::Build(*values);                       // after the game manager exists
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/json/JsonFields.h"

namespace engine {
class GameObject;
}
class Basement;
class FloatingJoystick;
class PlayerContrller;
class PlayerManager;

class PlayerScene {
  public:
    static constexpr const char* kFileName = "Scene.json";
    static constexpr const char* kSection = "player";
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kHeroName = "Player";
    static constexpr const char* kModelHolderName = "PlayerModel";
    static constexpr int kHeroTypes = 8;
    // The hall's display stand (see Basement): its place, away from the playing field, and the
    // texture its camera draws into.
    static constexpr const char* kBasementName = "Basement";
    static constexpr glm::vec3 kBasementPosition{0.0f, -100.0f, 0.0f};
    static constexpr const char* kBasementTexture = "JellyRenderTexture";

    struct Values {
        // Base maximum hit points (before the hit-point attribute).
        float ConstMaxHP = 100.0f;
        // Run speed in units per second before the speed attribute, and the turning rate factor.
        float PlayerRunSpeed = 5.0f;
        float PlayerRotateSpeed = 10.0f;
        // The hero's body: an upright capsule.
        float HeroRadius = 0.5f;
        float HeroHeight = 1.2f;
        // Its physics layer (the ground has layer 0, the enemies their own).
        std::int32_t HeroLayer = 9;
        std::string LevelUpEffectName;
        // Template names of the hero models, in hero type order.
        std::vector<std::string> HeroModelNames;
    };

    // What Build made.
    struct Built {
        PlayerManager* manager = nullptr;
        PlayerContrller* controller = nullptr;
        FloatingJoystick* joystick = nullptr;
        engine::GameObject* hero = nullptr;
        Basement* basement = nullptr;
    };

    // The "player" section of Scene.json (DataFile::Folder()); none, with every problem listed,
    // when the file or the section is missing or its values cannot be used.
    static std::optional<Values> LoadValues(std::vector<std::string>& problems);
    static void Check(const Values& values, std::vector<std::string>& problems);

    // Builds the templates and objects into the current runtime. The game manager must exist
    // (the hero model templates go into its Jelly3DList).
    static Built Build(const Values& values);
    // The display stand's room, socket and camera (part of Build).
    static Basement* BuildBasement();
};

GLOBBIT_JSON_RECORD(PlayerScene::Values, ConstMaxHP, PlayerRunSpeed, PlayerRotateSpeed, HeroRadius,
                    HeroHeight, HeroLayer, LevelUpEffectName, HeroModelNames)
