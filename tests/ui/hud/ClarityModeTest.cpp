// Clarity mode: the soft short bomb flash, and only the largest few new damage numbers a second.
#include <algorithm>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIKit.h"
#include "game/core/ClarityMode.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyEvents.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/DamageNumberCap.h"
#include "ui/DamageTextPanel.h"
#include "ui/WhitePanel.h"

namespace hud_test {
namespace {

// Checks what clarity mode changes on the HUD. The damage-number cap is first driven by hand, with
// times and damages passed straight in, so that test needs no runtime or panel. The later tests
// open the real panels and run the same steps with the preference off and then on, in one runtime.
// A round therefore has to let its flash or its numbers finish before the next one begins.
TEST(DamageNumberCapTest, TheLargestFewOfASecondStayAndANewSecondStartsAfresh) {
    DamageNumberCap cap;
    // Starts at a value that is no enemy id, so the 0 read later must have been written by Admit.
    std::int32_t out = -1;
    for (std::int32_t id = 1; id <= 4; ++id) EXPECT_TRUE(cap.Admit(0.1f * id, id, 10.0f * id, out)) << id;
    EXPECT_EQ(out, 0);
    // Four numbers of 10, 20, 30 and 40 fill the second. 5 is refused, and so is 10, because a tie
    // with the smallest does not displace it. 25 pushes out id 1 (10), which leaves 20 as the
    // smallest, so 100 pushes out id 2. A pushedOut of 0 means that no number has to go.
    const struct {
        std::int32_t id;
        float damage;
        bool admitted;
        std::int32_t pushedOut;
    } cases[] = {{5, 5.0f, false, 0}, {6, 10.0f, false, 0}, {7, 25.0f, true, 1}, {8, 100.0f, true, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(cap.Admit(0.6f, c.id, c.damage, out), c.admitted) << c.id;
        EXPECT_EQ(out, c.pushedOut) << c.id;
    }
    // The second is over: a small hit shows again.
    EXPECT_TRUE(cap.Admit(1.5f, 9, 1.0f, out));
    EXPECT_EQ(out, 0);
}

class ClarityModeTest : public HudTest {
  protected:
    engine::GameObject* Enemy(std::int32_t hashID) {
        engine::GameObject* enemy = engine::GameObject::Create("Enemy");
        enemy->SetTag(EnemyController::kEnemyTag);
        enemy->Transform()->SetPosition({static_cast<float>(hashID % 7), 0.0f, 0.0f});
        auto* controller = enemy->AddComponent<EnemyController>();
        controller->SetEnabled(false);
        controller->HashID = hashID;
        return enemy;
    }
};

TEST_F(ClarityModeTest, TheBombFlashIsASoftShortOneWithClarityOn) {
    const struct {
        bool clarity;
        float brightest, shortest, longest;  // seconds at the HUD tests' 0.1 s frames
    } cases[] = {{false, 1.0f, 0.55f, 0.9f}, {true, WhitePanel::kSoftAlpha, 0.1f, 0.5f}};
    game->OnStartButtonDown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clarity);
        ClarityMode::Set(c.clarity);
        ScreenRegistry::Open("WhitePanel", engine::UILevel::PopUI);
        auto* flash = engine::UIKit::GetPanel<WhitePanel>();
        ASSERT_NE(flash, nullptr);
        auto* white = flash->Find<engine::Image>("White");
        ASSERT_NE(white, nullptr);
        float brightest = 0.0f;
        int frames = 0;
        // 120 frames are 12 s: a flash that never closes ends the loop and fails the upper bound
        // instead of hanging the test.
        while (frames < 120) {
            Step();
            ++frames;
            if (!engine::UIKit::IsOpen<WhitePanel>()) break;  // closed: its image is gone
            brightest = std::max(brightest, white->Color().a);
        }
        EXPECT_NEAR(brightest, c.brightest, 0.02f);
        EXPECT_GE(frames * kFrame, c.shortest);
        EXPECT_LE(frames * kFrame, c.longest);
        EXPECT_FALSE(game->IsLazyTime) << "play goes on after the flash";
    }
}

TEST_F(ClarityModeTest, WithClarityOnOnlyTheLargestFewNewNumbersOfASecondShow) {
    auto& numbers = Panel<DamageTextPanel>();
    std::vector<engine::GameObject*> enemies;
    for (std::int32_t i = 1; i <= 12; ++i) enemies.push_back(Enemy(700 + i));
    for (bool clarity : {false, true}) {
        SCOPED_TRACE(clarity);
        ClarityMode::Set(clarity);
        Seconds(1.5f);  // the numbers of the last round are gone; the panel has read the preference
        ASSERT_TRUE(numbers.Texts.empty());
        // Damages rise from 10 to 21 with the ids, all within one frame. Under the cap a hit after
        // the fourth has to displace the smallest number shown, so 14 takes the place of 10, and
        // in the end 18 to 21 are left.
        for (std::int32_t i = 0; i < 12; ++i)
            Bus().Send(DamageTextEvent{enemies[i]->Transform(), 701 + i, 10.0f + static_cast<float>(i)});
        Step();
        std::vector<std::int32_t> shown;
        for (const DamageText* text : numbers.Texts) shown.push_back(text->TargetID);
        std::sort(shown.begin(), shown.end());
        if (!clarity) {
            EXPECT_EQ(shown.size(), 12u);
        } else {
            EXPECT_EQ(shown, (std::vector<std::int32_t>{709, 710, 711, 712})) << "the four largest";
        }
    }
}

}  // namespace
}  // namespace hud_test
