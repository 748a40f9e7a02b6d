// The damage number widget: what it shows and how merged hits colour and grow it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/enemies/DamageText.h"

namespace {

TEST(DamageTextLabel, ShowsTheIntegerPartAndOneForFractions) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {{0.4f, "1"}, {0.999f, "1"}, {1.0f, "1"}, {17.9f, "17"}, {250.0f, "250"}, {0.0f, "0"}};
    for (const auto& c : cases) EXPECT_EQ(DamageText::DamageLabel(c.value), c.shown) << c.value;
}

class DamageTextWidget : public ::testing::Test {
  protected:
    DamageTextWidget() {
        engine::GameObject* widget = engine::GameObject::Create("DamageText");
        engine::GameObject* label = engine::GameObject::Create("Text", widget->Transform());
        text = label->AddComponent<engine::Text>();
        damage = widget->AddComponent<DamageText>();
        target = engine::GameObject::Create("Enemy");
    }
    engine::Runtime runtime;
    engine::Text* text = nullptr;
    DamageText* damage = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(DamageTextWidget, MergedHitsTurnRedderAndGrowUpToTheSeventh) {
    damage->SetDamage(12, target->Transform(), 0.4f);
    EXPECT_EQ(text->GetText(), "1");
    EXPECT_EQ(damage->TargetID, 12);
    EXPECT_EQ(damage->DamageCombo(), 1);
    EXPECT_FLOAT_EQ(damage->timer, 1.0f);
    for (int hit = 2; hit <= 9; ++hit) damage->Damage.SetValue(damage->Damage.Value() + 10.0f);
    EXPECT_EQ(text->GetText(), "80");
    EXPECT_EQ(damage->DamageCombo(), DamageText::kMaxCombo);
    EXPECT_NEAR(damage->ComboScale(), std::pow(1.07f, 7.0f), 1e-5);
    EXPECT_NEAR(damage->color.r, 1.0f - 0.05f * 7, 1e-6);
    EXPECT_NEAR(damage->color.g, 1.0f - 0.12f * 7, 1e-6);
    // The colour and the size reach their targets.
    runtime.Run(60, 1.0f / 60);
    EXPECT_NEAR(text->Color().g, damage->color.g, 1e-4);
    EXPECT_NEAR(damage->Transform()->LocalScale().x, damage->ComboScale(), 1e-4);
}

// A pop grows the number by a fifth in 0.1 s, holds it, settles it back by 0.75 s and tints it
// by 0.35 s; a pop during the last one starts from where that one stands.
TEST_F(DamageTextWidget, APopGrowsHoldsAndSettlesTheNumber) {
    damage->SetDamage(5, target->Transform(), 10.0f);
    const float size = damage->ComboScale();
    const struct {
        int frames;  // at 0.05 s
        float low, high;
    } cases[] = {{1, 1.0f, 1.2f * size},
                 {2, 1.2f * size, 1.2f * size},
                 {5, 1.2f * size, 1.2f * size},
                 {8, size, 1.2f * size},
                 {15, size, size}};
    int played = 0;
    for (const auto& c : cases) {
        runtime.Run(c.frames - played, 0.05f);
        played = c.frames;
        const float shown = damage->Transform()->LocalScale().x;
        EXPECT_GE(shown, c.low - 1e-5f) << c.frames;
        EXPECT_LE(shown, c.high + 1e-5f) << c.frames;
        if (c.frames == 1) {
            EXPECT_GT(shown, 1.0f) << "grows from the first frame";
        }
        if (c.frames == 8) {
            EXPECT_LT(shown, 1.2f * size) << "settling";
        }
    }
    EXPECT_FALSE(damage->Popping());
    EXPECT_NEAR(text->Color().g, damage->color.g, 1e-6);
    // A second pop at its full size starts there and grows to the next combo's size.
    damage->Damage.SetValue(20.0f);
    runtime.Run(1, 0.05f);
    EXPECT_GT(damage->Transform()->LocalScale().x, size);
    EXPECT_LT(damage->Transform()->LocalScale().x, 1.2f * damage->ComboScale());
}

TEST_F(DamageTextWidget, ResetStartsAFreshNumberThatNotifiesAgain) {
    damage->SetDamage(3, target->Transform(), 5.0f);
    damage->Damage.SetValue(9.0f);
    damage->ResetDamage();
    EXPECT_EQ(damage->Damage.Value(), 0.0f);
    EXPECT_EQ(damage->TargetID, 0);
    EXPECT_FALSE(damage->TargetPoint);
    EXPECT_EQ(damage->DamageCombo(), 0);
    EXPECT_EQ(text->GetText(), "");
    // The same value as before the reset still shows: the reset went to 0 silently.
    damage->SetDamage(4, target->Transform(), 5.0f);
    EXPECT_EQ(text->GetText(), "5");
    EXPECT_EQ(damage->DamageCombo(), 1);
    EXPECT_NEAR(damage->color.r, 0.95f, 1e-6);
    EXPECT_NEAR(damage->color.g, 0.88f, 1e-6);
    EXPECT_EQ(damage->color.a, 1.0f);
}

}  // namespace
