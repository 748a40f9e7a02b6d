#pragma once
// A run at its first skill offer: the hall-ready world (simulated phone host, game and player
// managers), the real skill choice screens, the skill templates and the skill manager from the
// scene assembly, and the start of a run (the pause button, the offer and the first-skill banner
// are open, the game is stopped). Other screens are stand-ins that count openings.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UIInput.h"
#include "game/scene/SkillScene.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillManager.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/AnotherSkillPanel.h"
#include "ui/ChestSkillPanel.h"
#include "ui/HudSkills.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/SkillPanel.h"
#include "ui/SkillScreens.h"

namespace skillscreens_test {

class SkillScreensTest : public hall_test::HallTest {
  protected:
    static constexpr int kEnemyLayer = 12;

    SkillScreensTest() { AnotherSkillPanel::LastAnotherSkillTime = 0.0f; }
    ~SkillScreensTest() override {
        HudSkills::Reset();
        AnotherSkillPanel::LastAnotherSkillTime = 0.0f;
    }

    void StartRun(std::int32_t coins = 0, std::int32_t tickets = 0) {
        RegisterSkillScreens();
        StartProgram(coins, tickets);
        std::vector<std::string> problems;
        auto values = SkillScene::LoadValues(problems);
        ASSERT_TRUE(values) << (problems.empty() ? "" : problems.front());
        skills = SkillScene::Build(*values, kEnemyLayer);
        Step();
        game->OnStartButtonDown();
    }

    SkillPanel* Offer() { return engine::UIKit::GetPanel<SkillPanel>(); }

    // A card tapped as a player taps it, and the frames of its release tween.
    bool TapCard(const char* card) {
        const bool hit = Tap(Offer(), card);
        Step(4);
        return hit;
    }
    // The run's first skill: the first card that holds one. Its type.
    std::int32_t TakeFirstSkill() {
        SkillPanel* offer = Offer();
        EXPECT_NE(offer, nullptr);
        if (!offer || !offer->SkillCard[0]) return -1;
        const std::int32_t type = offer->SkillCard[0]->SkillType();
        EXPECT_TRUE(TapCard("SkillCard_L"));
        EXPECT_FALSE(engine::UIKit::IsOpen<SkillPanel>());
        return type;
    }

    Skill* InEffect(std::int32_t type) {
        for (auto& object : skills->SkillsInEffect)
            if (Skill* s = object ? object->GetComponent<Skill>() : nullptr; s && s->SkillType() == type)
                return s;
        return nullptr;
    }
    Skill* Template(std::int32_t type) { return skills->TotalSkill[static_cast<std::size_t>(type)].get(); }
    // Takes a new skill or raises an owned one `times` times, as a choice does.
    Skill* Raise(std::int32_t type, int times = 1) {
        for (int i = 0; i < times; ++i) skills->MakeSkillEffective(type);
        Step();  // the new skill comes to life
        return InEffect(type);
    }
    std::int32_t LevelOf(std::int32_t type) {
        Skill* s = InEffect(type);
        return s ? s->Level() : -1;
    }
    // A label's text as one line (descriptions are broken to their label's width).
    static std::string Unbroken(std::string text) {
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }
    static std::string TextOfRow(std::int32_t row, bool description) {
        const SkillData& data = GetData::Data().SkillsData[static_cast<std::size_t>(row)];
        return GetData::GetText(description ? data.SkillDescription : data.SkillName);
    }

    SkillManager* skills = nullptr;
};

}  // namespace skillscreens_test
