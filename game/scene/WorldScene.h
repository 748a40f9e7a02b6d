#pragma once
// The world's part of the scene: the five ground tile designs, the gem and pick-up templates,
// the ground root (tile creator and mover), the item spawner, and the camera's follower on the
// main camera. Every number comes from the "world" section of assets/Scene.json.
//
//     std::vector<std::string> problems;
//     auto values = WorldScene::LoadValues(problems);   // problems: refuse to start
//     WorldScene::Build(*values, mainCameraObject);
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"

namespace engine {
class GameObject;
}

class WorldScene {
  public:
    static constexpr const char* kFileName = "Scene.json";
    static constexpr const char* kSection = "world";
    static constexpr int kTileDesigns = 5;
    static constexpr int kGemColours = 4;
    static constexpr int kPickUpSlots = 5;

    // One item template.
    struct ItemValues {
        std::string Name;
        std::int32_t ItemType = 0;
        // Compared with the squared distance to the hero (4 = 2 units with no bonus).
        float CollectRange = 0.0f;
    };
    // One ground design.
    struct TileValues {
        std::string Name;
        std::int32_t Style = 0;
    };
    struct Values {
        float TileWidth = 50.0f;
        std::vector<TileValues> TileDesigns;
        // The camera's home position.
        std::vector<float> CameraHome;
        float ItemSpinSpeed = 1.0f;
        float ItemCollectSpeed = 10.0f;
        // Items are kicked up when they start flying in; gravity brings them down, drag ends
        // the kick.
        float ItemGravity = 9.81f;
        float ItemLinearDamping = 4.0f;
        // Gem templates by colour 0..3, pick-up templates by slot 0..4.
        std::vector<ItemValues> Gems;
        std::vector<ItemValues> PickUps;
        // The chest's solid body the hero bumps into, and its collision layer.
        float ChestRadius = 0.8f;
        std::int32_t ItemLayer = 12;
    };

    // The "world" section of Scene.json (DataFile::Folder()); none, with every problem listed,
    // when the file or the section is missing or its values cannot be used.
    static std::optional<Values> LoadValues(std::vector<std::string>& problems);
    // Checks values read from elsewhere (tests).
    static void Check(const Values& values, std::vector<std::string>& problems);

    // Builds the templates and the scene objects into the current runtime. The camera follower
    // goes onto `mainCamera` (it follows the hero of the player manager).
    static void Build(const Values& values, engine::GameObject* mainCamera);
};

GLOBBIT_JSON_RECORD(WorldScene::ItemValues, Name, ItemType, CollectRange)
GLOBBIT_JSON_RECORD(WorldScene::TileValues, Name, Style)
GLOBBIT_JSON_RECORD(WorldScene::Values, TileWidth, TileDesigns, CameraHome, ItemSpinSpeed, ItemCollectSpeed,
                    ItemGravity, ItemLinearDamping, Gems, PickUps, ChestRadius, ItemLayer)
