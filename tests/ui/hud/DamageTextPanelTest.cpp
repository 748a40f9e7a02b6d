// The damage numbers: merging hits on one enemy life, following it, the pool, and the boss bar.
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyEvents.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/DamageTextPanel.h"

namespace hud_test {
namespace {

// Drives the floating damage numbers through the event bus and reads the panel's shown list and
// pool counts back. A hit carries the enemy's transform and its HashID, and that id decides
// whether the hit joins a number or starts one. Sending a hit changes the list at once, so tests
// can read it without a frame in between; frames are run to age, move and expire the numbers. The
// list keeps the oldest number first, and expired widgets go back to the pool.
class DamageNumbersTest : public HudTest {
  protected:
    DamageTextPanel& Numbers() { return Panel<DamageTextPanel>(); }

    // An enemy standing still (its controller only carries the life id and hit points).
    engine::GameObject* Enemy(glm::vec3 at, std::int32_t hashID, const char* tag = EnemyController::kEnemyTag,
                              float hitPoint = 100.0f) {
        engine::GameObject* enemy = engine::GameObject::Create("Enemy");
        enemy->SetTag(tag);
        enemy->Transform()->SetPosition(at);
        auto* controller = enemy->AddComponent<EnemyController>();
        controller->SetEnabled(false);
        controller->HashID = hashID;
        controller->HitPoint = hitPoint;
        return enemy;
    }
    // Reads the HashID at the moment of the hit, so a test turns the same object into another life
    // by changing that field between two hits.
    void Hit(engine::GameObject* enemy, float damage) {
        Bus().Send(
            DamageTextEvent{enemy->Transform(), enemy->GetComponent<EnemyController>()->HashID, damage});
    }
    glm::vec2 Placed(const DamageText* widget) {
        return widget->GetComponent<engine::RectTransform>()->AnchoredPosition();
    }
};

TEST_F(DamageNumbersTest, HitsOnOneLifeMergeUntilTheNumberExpires) {
    engine::GameObject* enemy = Enemy({0, 0, 0}, 41);
    Hit(enemy, 12.0f);
    Seconds(0.5f);
    // Comes at 0.5 s. Had it not restarted the 1 s life, the number would be gone at the check 0.8
    // s later.
    Hit(enemy, 8.0f);
    ASSERT_EQ(Numbers().Texts.size(), 1u);
    DamageText* number = Numbers().Texts[0];
    EXPECT_EQ(number->OneText->GetText(), "20");
    EXPECT_FLOAT_EQ(number->timer, 1.0f) << "the merged hit restarts the life";
    Seconds(0.8f);
    EXPECT_EQ(Numbers().Texts.size(), 1u) << "0.8 s after the last hit it still shows";
    Seconds(0.4f);
    EXPECT_TRUE(Numbers().Texts.empty());

    // The next hit starts a new number with the same pooled widget.
    Hit(enemy, 5.0f);
    ASSERT_EQ(Numbers().Texts.size(), 1u);
    EXPECT_EQ(Numbers().Texts[0], number);
    EXPECT_EQ(number->OneText->GetText(), "5");
    EXPECT_EQ(Numbers().PoolSize(), 1u);
}

TEST_F(DamageNumbersTest, HitsInOneFrameShowTheirSumAndPopTheNumberOnce) {
    engine::GameObject* enemy = Enemy({0, 0, 0}, 41);
    Hit(enemy, 12.0f);
    Hit(enemy, 8.0f);
    Hit(enemy, 5.0f);
    ASSERT_EQ(Numbers().Texts.size(), 1u);
    DamageText* number = Numbers().Texts[0];
    EXPECT_EQ(number->OneText->GetText(), "25");
    EXPECT_FLOAT_EQ(number->Damage.Value(), 25.0f);
    EXPECT_EQ(number->DamageCombo(), 1) << "one colour step for one frame's hits";
    // A new frame lets the combo move again: two more hits take the sum from 25 to 27 but the
    // combo just from 1 to 2, and the timer goes back up from 0.9 to 1.
    Step();
    Hit(enemy, 1.0f);
    Hit(enemy, 1.0f);
    EXPECT_EQ(number->OneText->GetText(), "27");
    EXPECT_EQ(number->DamageCombo(), 2);
    EXPECT_FLOAT_EQ(number->timer, 1.0f);
}

TEST_F(DamageNumbersTest, PastTheCapANewNumberTakesTheOldestOnesWidget) {
    const std::size_t cap = DamageTextPanel::kMaxNumbers;
    std::vector<engine::GameObject*> enemies;
    for (std::size_t i = 0; i < cap + 3; ++i)
        enemies.push_back(Enemy({float(i % 10) - 5.0f, 0, float(i / 10)}, 500 + std::int32_t(i)));
    for (std::size_t i = 0; i < cap; ++i) Hit(enemies[i], 2.0f);
    ASSERT_EQ(Numbers().Texts.size(), cap);
    DamageText* oldest = Numbers().Texts.front();
    Step();
    // A hit on a number still shown merges: nothing is recycled.
    Hit(enemies[1], 3.0f);
    EXPECT_EQ(Numbers().Texts.size(), cap);
    EXPECT_EQ(Numbers().Texts[1]->OneText->GetText(), "5");
    for (std::size_t i = cap; i < cap + 3; ++i) Hit(enemies[i], 9.0f);
    ASSERT_EQ(Numbers().Texts.size(), cap);
    EXPECT_EQ(Numbers().PoolSize(), cap) << "the cap bounds the pool too";
    // Ids 500, 501 and 502 are gone although 501 was hit again just before: age counts from a
    // number's first hit, and merging does not move it back in the list.
    EXPECT_EQ(Numbers().Texts.front()->TargetID, 503) << "the three oldest gave way";
    EXPECT_EQ(Numbers().Texts.back()->TargetID, 500 + std::int32_t(cap) + 2);
    // The first of the three late hits took this widget and put it at the end; two more were added
    // behind it, hence index cap - 3.
    EXPECT_EQ(Numbers().Texts[cap - 3], oldest) << "the oldest widget shows a new number";
    // Nothing of the old number may remain: 9 rather than 2 + 9, with combo and scale back at
    // their start.
    EXPECT_EQ(oldest->OneText->GetText(), "9");
    EXPECT_EQ(oldest->DamageCombo(), 1);
    EXPECT_FLOAT_EQ(oldest->Transform()->LocalScale().x, 1.0f);
    Seconds(1.2f);
    EXPECT_TRUE(Numbers().Texts.empty());
    EXPECT_EQ(Numbers().PoolFree(), cap);
}

TEST_F(DamageNumbersTest, AWidgetRecycledAndTakenAgainInOneFrameIsListedOnce) {
    engine::GameObject* first = Enemy({0, 0, 0}, 1);
    engine::GameObject* second = Enemy({1, 0, 0}, 2);
    Hit(first, 1.0f);
    Step();
    // The number's time runs out in this frame's update; a hit later in the same frame reuses it.
    Numbers().Texts[0]->timer = 0.01f;
    // Called directly so that the expiry and the next hit fall between the same two runtime
    // frames.
    Numbers().Update();
    Hit(second, 4.0f);
    ASSERT_EQ(Numbers().Texts.size(), 1u);
    EXPECT_EQ(Numbers().PoolSize(), 1u);
    Step(3);
    ASSERT_EQ(Numbers().Texts.size(), 1u);
    EXPECT_EQ(Numbers().Texts[0]->TargetID, 2);
    // One second less three frames of 0.1 s. A widget listed twice would lose 0.2 s a frame and
    // read 0.4.
    EXPECT_NEAR(Numbers().Texts[0]->timer, 0.7f, 1e-4) << "counted down once per frame";
    EXPECT_EQ(Numbers().PoolFree(), 0u);
}

TEST_F(DamageNumbersTest, ANumberFollowsItsEnemyOnlyWhileItIsTheSameLife) {
    engine::GameObject* enemy = Enemy({0, 0, 0}, 7);
    Hit(enemy, 3.0f);
    DamageText* number = Numbers().Texts.at(0);
    EXPECT_EQ(number->point, glm::vec3(0, 2, 0));
    enemy->Transform()->SetPosition({2, 0, 0});
    Step();
    EXPECT_EQ(number->point, glm::vec3(2, 2, 0));
    EXPECT_GT(Placed(number).x, 10.0f);

    // The enemy goes back to the pool and comes out as another life: the number stays.
    enemy->GetComponent<EnemyController>()->HashID = 8;
    enemy->Transform()->SetPosition({-4, 0, 0});
    Step();
    // The point stays two units above where life 7 was last seen; following the transform alone
    // would have taken it to (-4, 2, 0).
    EXPECT_EQ(number->point, glm::vec3(2, 2, 0));
    // A hit on the new life is a number of its own.
    Hit(enemy, 1.0f);
    EXPECT_EQ(Numbers().Texts.size(), 2u);
}

TEST_F(DamageNumbersTest, BossNumbersAndBarShowHigherThanAnEnemysNumber) {
    engine::GameObject* enemy = Enemy({0, 0, 0}, 1);
    engine::GameObject* boss = Enemy({0, 0, 0}, 2, EnemyController::kBossTag, 4000.0f);
    Hit(enemy, 1.0f);
    Hit(boss, 1.0f);
    ASSERT_EQ(Numbers().Texts.size(), 2u);
    EXPECT_EQ(Numbers().Texts[0]->point.y, 2.0f);
    EXPECT_FLOAT_EQ(Numbers().Texts[1]->point.y, 4.2f);

    auto* bar = Numbers().Find<engine::Slider>("BossHealthSlider");
    EXPECT_FALSE(bar->GameObject()->ActiveSelf());
    Bus().Send(BossCreatedEvent{boss->Transform()});
    EXPECT_TRUE(bar->GameObject()->ActiveSelf());
    // The event stores the boss's hit points as the full amount; later frames divide the current
    // ones by it, here 1000 / 4000 = 0.25.
    EXPECT_EQ(Numbers().constBossHP, 4000.0f);
    boss->GetComponent<EnemyController>()->HitPoint = 1000.0f;
    Step();
    EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
    const glm::vec2 barAt = bar->GetComponent<engine::RectTransform>()->AnchoredPosition();
    EXPECT_NEAR(barAt.x, Numbers().V3ToV2({0, 3.5f, 0}).x, 0.01f);
    EXPECT_NEAR(barAt.y, Numbers().V3ToV2({0, 3.5f, 0}).y, 0.01f);
    // The boss number at 4.2, the bar at 3.5 and the enemy number at 2 stand over the same ground
    // point, so their heights alone set this order on screen.
    EXPECT_GT(Placed(Numbers().Texts[1]).y, barAt.y);
    EXPECT_GT(barAt.y, Placed(Numbers().Texts[0]).y);

    engine::Destroy(boss);
    Step(2);
    EXPECT_FALSE(bar->GameObject()->ActiveSelf());
}

TEST_F(DamageNumbersTest, ScreenPointsMapOntoTheCentredReferenceLayout) {
    // The camera looks at the origin: it lands in the layout's centre.
    const glm::vec2 centre = Numbers().V3ToV2({0, 0, 0});
    EXPECT_NEAR(centre.x, 0.0f, 0.01f);
    EXPECT_NEAR(centre.y, 0.0f, 0.5f);
    EXPECT_EQ(Numbers().offsetXY, glm::vec2(375.0f, 667.0f));
    // On a screen of another size the layout is still 750 wide.
    camera->camera.SetScreenSize(540, 960);
    const glm::vec2 small = Numbers().V3ToV2({0, 0, 0});
    // The division is on integers: 375 * 960 / 540 is 666, not 666.67. The offset is read after
    // V3ToV2, which brings it up to date with the screen.
    EXPECT_EQ(Numbers().offsetXY, glm::vec2(375.0f, static_cast<float>(375 * 960 / 540)));
    EXPECT_NEAR(small.x, 0.0f, 0.01f);
}

TEST_F(DamageNumbersTest, ThePoolOnlyGrowsToTheMostNumbersShownAtOnce) {
    std::vector<engine::GameObject*> enemies;
    for (int i = 0; i < 30; ++i) enemies.push_back(Enemy({float(i % 6) - 3.0f, 0, float(i / 6)}, 100 + i));
    for (int wave = 0; wave < 3; ++wave) {
        for (engine::GameObject* enemy : enemies) {
            enemy->GetComponent<EnemyController>()->HashID += 1000;  // a new life each wave
            Hit(enemy, 2.0f);
        }
        EXPECT_EQ(Numbers().Texts.size(), 30u);
        Seconds(1.2f);
        EXPECT_TRUE(Numbers().Texts.empty());
    }
    // Ninety numbers were shown in three waves of 30; each later wave used the widgets the one
    // before had given back.
    EXPECT_EQ(Numbers().PoolSize(), 30u);
    EXPECT_EQ(Numbers().PoolFree(), 30u);
}

}  // namespace
}  // namespace hud_test
