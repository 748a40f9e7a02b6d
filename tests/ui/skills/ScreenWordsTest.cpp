// The words the layouts hold in English only (buttons, banners, titles) are shown from the text
// table, so a Chinese player sees them in Chinese: the hall's upgrade cards, the shop, the skill
// screens of a run and the boss banner.
#include <string>

#include "framework/backend/Constant.h"
#include "game/core/ScreenRegistry.h"
#include "game/data/GetData.h"
#include "tests/ui/skills/SkillScreensFixture.h"
#include "ui/MetaScreens.h"
#include "ui/Screens.h"
#include "ui/ShopPanel.h"
#include "ui/StartPanel.h"

namespace skillscreens_test {
namespace {

class ScreenWordsTest : public SkillScreensTest {
  protected:
    ScreenWordsTest() { Constant::GameLanguage = GetData::kChinese; }
    ~ScreenWordsTest() override { Constant::GameLanguage = _language; }

  private:
    std::string _language = Constant::GameLanguage;
};

TEST_F(ScreenWordsTest, TheHallAndRunScreensWordsFollowTheLanguage) {
    RegisterMetaScreens();
    RegisterScreens();
    StartRun();
    TakeFirstSkill();
    game->SetChapterProgressSeconds(0.5f * game->TotalProgress());  // past the bonus offer's gate

    const struct {
        const char* screen;
        const char* control;
        const char* text;
    } cases[] = {
        {"StartPanel", "AdsTextL", "免费"},
        {"StartPanel", "AdsTextR", "免费"},
        {"ShopPanel", "ShopTitle", "商店"},
        {"ShopPanel", "ShopButtonText", "免费"},
        {"ChestSkillPanel", "GetAllText", "全部领取"},
        {"ChestSkillPanel", "GetOneText", "领取一个"},
        {"AnotherSkillPanel", "GetSkillText", "领取"},
        {"LevelUpPanel", "LevelUpTitle", "升级！"},
        {"BossPanel", "BossText", "警告\n首领来袭！"},
    };
    for (const auto& c : cases) {
        engine::UIPanel* screen = ScreenRegistry::Open(c.screen, engine::UILevel::Common);
        ASSERT_NE(screen, nullptr) << c.screen;
        EXPECT_EQ(TextOf(screen, c.control), c.text) << c.screen << "/" << c.control;
    }
    // The shop's words name the coins the video pays, in both languages, from the constant: the
    // text rows hold the placeholder and no figure of their own.
    const std::string coins = std::to_string(ShopPanel::kCoins);
    EXPECT_EQ(TextOf(ScreenRegistry::Get("ShopPanel"), "ShopText"),
              "观看视频：\n" + coins + " 金币和 1 张门票");
    for (const char* language : {GetData::kChinese, "En"}) {
        SCOPED_TRACE(language);
        Constant::GameLanguage = language;
        const std::string row = GetData::GetText("pt2018");
        EXPECT_NE(row.find(ShopPanel::kCoinsPlaceholder), std::string::npos) << row;
        EXPECT_EQ(row.find(coins), std::string::npos) << row;
        const std::string shown = ShopPanel::OfferText();
        EXPECT_EQ(shown.find(ShopPanel::kCoinsPlaceholder), std::string::npos) << shown;
        EXPECT_NE(shown.find(language == std::string("En") ? coins + " coins" : coins + " 金币"),
                  std::string::npos)
            << shown;
    }
}

}  // namespace
}  // namespace skillscreens_test
