#pragma once
// The skills' part of the scene: one template per skill type (Skills/<type>, types 0..14 active,
// 15..23 passive, named in SkillsType), the projectile, blast and hit-effect templates, and the skill manager
// (object "SkillManager", which the player manager finds by name). Numbers come from the "skills" section of
// assets/Scene.json.
//
//     auto values = SkillScene::LoadValues(problems);
//     SkillScene::Build(*values, enemyLayer);   // after the enemies: it takes their screen volume
//
// Projectiles live on their own physics layer, which meets only the enemies' layer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"

class Skill;
class SkillManager;

class SkillScene {
  public:
    static constexpr const char* kFileName = "Scene.json";
    static constexpr const char* kSection = "skills";
    static constexpr const char* kManagerName = "SkillManager";
    // The spark shown where a bullet or a blade hits (drawn by the world view).
    static constexpr const char* kHitEffectName = "Skills/Effects/JellyBallHit";

    struct Values {
        std::int32_t SkillLayer = 13;
        float BulletSpeed = 12.0f;
        float BulletRadius = 0.3f;
        float GuideRadius = 8.0f;
        float BladeRadius = 0.5f;
        float ConstRotateSpeed = 133.0f;
        float AuraDamageFrequency = 0.5f;
        float TornadoRadius = 1.2f;   // the funnel's reach
        float BlackHoleSpeed = 1.5f;  // the hole's drift, units a second
        std::int32_t SETSKILL = -1;
    };

    static std::optional<Values> LoadValues(std::vector<std::string>& problems);
    static void Check(const Values& values, std::vector<std::string>& problems);

    // The templates and the skill manager; points the HUD's skill doors at it.
    // The skills' layer meets the enemies' and the held enemies' (`heldLayer`, -1: none).
    static SkillManager* Build(const Values& values, int enemyLayer, int heldLayer = -1);
    // The templates only (named "Skills/<type>"); returns them in type order.
    static std::vector<Skill*> BuildTemplates(const Values& values);
};

GLOBBIT_JSON_RECORD(SkillScene::Values, SkillLayer, BulletSpeed, BulletRadius, GuideRadius, BladeRadius,
                    ConstRotateSpeed, AuraDamageFrequency, TornadoRadius, BlackHoleSpeed, SETSKILL)
