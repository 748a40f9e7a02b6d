#pragma once
// A run in play for the skill tests: the enemy world (game manager, hero at the origin, enemy
// templates, spawner idle, screen volume), the skill templates and the skill manager, and the
// clock of a run (IsLazyTime cleared, so enemies take damage). Tables can be changed per test.
#include <functional>
#include <vector>

#include "engine/events/TypeEventSystem.h"
#include "game/data/GetData.h"
#include "game/scene/SkillScene.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillManager.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "ui/HudSkills.h"

namespace skills_test {

class SkillTest : public enemies_test::EnemyTest {
  protected:
    ~SkillTest() override { HudSkills::Reset(); }

    // Changes the shipped tables before the world is made.
    void EditTable(const std::function<void(DataRoot&)>& edit) {
        DataRoot data = GetData::Data();
        edit(data);
        GetData::UseData(std::move(data));
    }
    static SkillData& Row(DataRoot& data, int type, int level) {
        return data.SkillsData[static_cast<std::size_t>(type * 10 + level)];
    }

    void MakeSkills() {
        MakeWorld(true);
        std::vector<std::string> problems;
        auto v = SkillScene::LoadValues(problems);
        ASSERT_TRUE(v) << (problems.empty() ? "" : problems.front());
        skillValues = *v;
        skills = SkillScene::Build(*v, values->EnemyLayer, values->HeldLayer);
        Step();
        game->IsLazyTime = false;
    }

    // Takes skill `type` (or raises it) as the choice screens do.
    Skill* Take(int type) {
        skills->MakeSkillEffective(type);
        for (auto& object : skills->SkillsInEffect)
            if (Skill* s = object ? object->GetComponent<Skill>() : nullptr; s && s->SkillType() == type)
                return s;
        return nullptr;
    }

    // An enemy that stays put (no walking) with `hp` hit points.
    EnemyController* StillEnemy(glm::vec3 at, float hp) {
        EnemyController* e = MakeEnemy(EnemyType::Normal, at);
        Step();
        e->HitPoint = hp;
        e->EnemyRunSpeed = 0.0f;
        return e;
    }

    SkillManager* skills = nullptr;
    SkillScene::Values skillValues;
};

}  // namespace skills_test
