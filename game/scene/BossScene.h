#pragma once
// The bosses' part of the scene, built with the enemy templates (EnemyScene): the five boss
// templates "Bosses/<Name>" (a model holder, the EnemyController with the boss's contact
// numbers, its animator and its boss class) and each boss's attack templates
// "BossAttacks/<Name>/First" and ".../Second". Every number comes from the boss's entry of the
// "enemies.Bosses" list in assets/Scene.json; docs/BOSSES.md says why each is what it is.
//
// Attack kinds: "Fireball", "Knife", "Lightning" (one strike at the boss), "FireballGroup",
// "LightningGroup" (strikes scattered around and ahead of the hero) and "Split" (a ring of
// ordinary enemies of kind SplitEnemy around the boss). Strikes sit on the StrikeLayer, which
// meets the hero's layer only.
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"

namespace engine {
class GameObject;
}

class BossScene {
  public:
    // The boss classes by chapter mod 5.
    static constexpr const char* kClasses[5] = {"BatBoss", "BossFire", "SpiderBoss", "KnightBoss",
                                                "RockBoss"};

    struct AttackValues {
        std::string Kind;             // "" none (a one-attack boss's Second)
        float SkillDamage = 1.0f;     // per hit of a strike
        float AttackInterval = 0.2f;  // fireball and knife: between hits while the hero stays inside
        float StrikeRadius = 1.5f;    // the damage circle of a strike
        float LightningScale = 1.0f;
        std::int32_t Number = 3;     // strikes of a group, enemies of a split
        float TimeInterval = 0.5f;   // between a group's strikes
        float CreatorRadius = 5.0f;  // a group's scatter
        std::string SplitEnemy = "Normal";
        float SplitRadius = 3.0f;
        float SplitBeginDownTime = 0.5f;
        std::string Sound;  // played when a strike shows or a split ring appears
    };
    struct BossValues {
        std::string Name;
        std::string Class;  // one of kClasses, the one of its index
        float HitPoint = 0.0f;
        float NextHitPoint = 0.0f;  // from chapter 6 on
        float EnemyAttack = 1.0f;   // contact: hit points per second
        float EnemyRunSpeed = 0.0f;
        float EnemyRotateSpeed = 0.0f;
        float EnemyAttackSpeed = 0.2f;
        float Radius = 1.0f;
        float Height = 2.0f;  // of its body capsule; at least twice the radius
        float Scale = 1.0f;   // of its model
        float EntranceSeconds = 1.5f;
        float SkillTimeInterval = 5.0f;
        float Skill2TimeInterval = 5.0f;
        AttackValues First;
        AttackValues Second;
    };

    static void Check(const std::string& at, std::size_t index, const BossValues& boss,
                      std::vector<std::string>& problems);
    // The boss template and its attacks; `blood` is the enemies' blood effect.
    static engine::GameObject* MakeBoss(const BossValues& boss, int enemyLayer, int strikeLayer,
                                        float bodyMass, engine::GameObject* blood);
    // The strike layer meets the hero's layer only.
    static void SetStrikeLayerRules(int strikeLayer, int heroLayer);
};

GLOBBIT_JSON_RECORD(BossScene::AttackValues, Kind, SkillDamage, AttackInterval, StrikeRadius, LightningScale,
                    Number, TimeInterval, CreatorRadius, SplitEnemy, SplitRadius, SplitBeginDownTime, Sound)
GLOBBIT_JSON_RECORD(BossScene::BossValues, Name, Class, HitPoint, NextHitPoint, EnemyAttack, EnemyRunSpeed,
                    EnemyRotateSpeed, EnemyAttackSpeed, Radius, Height, Scale, EntranceSeconds,
                    SkillTimeInterval, Skill2TimeInterval, First, Second)
