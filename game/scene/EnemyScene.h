#pragma once
// The enemies' part of the scene: the six enemy templates (by difficulty level), the five boss
// templates (by chapter mod 5, built by BossScene), the blood effect, the enemy spawner and the screen
// volume. Every number comes from the "enemies" section of assets/Scene.json.
//
//     std::vector<std::string> problems;
//     auto values = EnemyScene::LoadValues(problems);   // problems: refuse to start
//     EnemyScene::Build(*values);
//
// Enemies live on their own physics layer as solid capsules (the crowd keeps apart); the hero
// gets a "Player" trigger a little wider than its body that tells each enemy when it touches
// (EnemyPhysics); the screen volume meets enemies only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"
#include "game/enemies/EndlessHordeFigures.h"
#include "game/scene/BossScene.h"

namespace engine {
class GameObject;
}
class EnemyCreator;

class EnemyScene {
  public:
    static constexpr const char* kFileName = "Scene.json";
    static constexpr const char* kSection = "enemies";
    static constexpr int kEnemyKinds = 6;
    static constexpr int kBosses = 5;
    static constexpr const char* kBloodTemplate = "Effects/Blood";

    struct KindValues {
        std::string Name;  // an EnemyType name, Normal .. Caster, in that order
        float EnemyRunSpeed = 0.0f;
        float EnemyRotateSpeed = 0.0f;
        float EnemyAttackSpeed = 0.2f;
        std::string Weapon;  // crowd mesh held in the right hand ("" none)
        std::string Shield;  // crowd mesh held in the left hand ("" none)
    };
    struct Values {
        float TimeToCreate = 0.5f;
        std::string CrowdFile;
        std::int32_t EnemyLayer = 10;
        std::int32_t ScreenLayer = 11;
        std::int32_t ReachLayer = 12;
        // The bosses' strikes: a layer that meets the hero's only.
        std::int32_t StrikeLayer = 14;
        // Enemies held by a black hole: meets the skills, the reach and the screen volume only.
        std::int32_t HeldLayer = 15;
        float BodyRadius = 0.4f;
        float BodyHeight = 1.8f;
        float BodyMass = 1.0f;
        // How far the hero's touch reaches past its body.
        float Reach = 0.2f;
        std::vector<KindValues> Kinds;
        std::vector<BossScene::BossValues> Bosses;
        std::vector<float> ScreenVolumeSize;    // x, y, z
        std::vector<float> ScreenVolumeOffset;  // from the hero
        EndlessHordeFigures Endless;
    };

    // The "enemies" section of Scene.json (DataFile::Folder()); none, with every problem listed,
    // when the file or the section is missing or its values cannot be used.
    static std::optional<Values> LoadValues(std::vector<std::string>& problems);
    static void Check(const Values& values, std::vector<std::string>& problems);

    // Builds the templates and the scene objects into the current runtime; returns the spawner.
    static EnemyCreator* Build(const Values& values);
    // Only the templates (tests build scenes of their own around them).
    static void BuildTemplates(const Values& values);
};

GLOBBIT_JSON_RECORD(EnemyScene::KindValues, Name, EnemyRunSpeed, EnemyRotateSpeed, EnemyAttackSpeed, Weapon,
                    Shield)
GLOBBIT_JSON_RECORD(EnemyScene::Values, TimeToCreate, CrowdFile, EnemyLayer, BodyRadius, BodyHeight, BodyMass,
                    Reach, Kinds, Bosses, ScreenLayer, ReachLayer, StrikeLayer, HeldLayer, ScreenVolumeSize,
                    ScreenVolumeOffset, Endless)
