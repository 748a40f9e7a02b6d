#include "game/data/Translation.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/data/BulletData.h"
#include "game/data/GetData.h"

namespace {

class TranslationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataRoot root;
        root.Translation = {{"T1", "pt1200", "", "Continue"}};
        GetData::UseData(root);
    }
    void TearDown() override { GetData::Reload(); }
};

TEST_F(TranslationTest, ShowsTheTextOfItsKeyAndKeepsIt) {
    engine::Runtime runtime;
    auto* label = engine::GameObject::Create("Label");
    auto* text = label->AddComponent<engine::Text>();
    text->SetText("layout text");
    auto* translation = label->AddComponent<Translation>();
    translation->id = "pt1200";
    runtime.Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "Continue");
    EXPECT_TRUE(translation->isChanged);

    // Another text put on the element is replaced in the next frame.
    text->SetText("something else");
    runtime.Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "Continue");

    // A key without a text shows the key.
    auto* other = engine::GameObject::Create("Other");
    auto* otherText = other->AddComponent<engine::Text>();
    other->AddComponent<Translation>()->id = "pt9999";
    runtime.Step(1.0f / 60);
    EXPECT_EQ(otherText->GetText(), "pt9999");
}

TEST_F(TranslationTest, BulletDataTravelsWithACopiedProjectile) {
    engine::Runtime runtime;
    // Emitters copy a projectile template and then set its row; the template's row must not
    // leak into the copy's later changes, nor the other way round.
    auto* bulletTemplate = runtime.Templates().Create("Bullet");
    bulletTemplate->AddComponent<BulletData>()->data.SkillValue = 5;
    auto* copy = engine::Instantiate(*bulletTemplate);
    auto* carried = copy->GetComponent<BulletData>();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->data.SkillValue, 5.0f);
    carried->data = SkillData{"Skill3_Lv2", "SkillName3", "SkillDescription3_2", 12, 2, 1, 3};
    EXPECT_EQ(carried->data.ComboCount, 3);
    EXPECT_EQ(bulletTemplate->GetComponent<BulletData>()->data.SkillValue, 5.0f);
}

}  // namespace
