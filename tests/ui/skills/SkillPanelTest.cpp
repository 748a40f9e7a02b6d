// The three-card offer: the first offer of a run, the cards' texts, the coin card, a level-up
// through the player manager, and the bonus upgrade offer that may follow a choice.
#include "engine/time/Time.h"
#include "game/core/ScreenRegistry.h"
#include "tests/ui/skills/SkillScreensFixture.h"
#include "ui/FirstSkillPanel.h"
#include "ui/LevelUpPanel.h"

namespace skillscreens_test {
namespace {

class SkillPanelTest : public SkillScreensTest {
  protected:
    // Only these skills can be drawn (each once per offer), so an offer holds exactly them.
    void OfferOnly(const std::vector<Skill*>& entries) {
        skills->ActiveSkillLibary.assign(entries.begin(), entries.end());
        skills->PassiveSkillLibary.clear();
    }
    SkillPanel* OpenOffer() {
        ScreenRegistry::Open("SkillPanel", engine::UILevel::Common);
        return Offer();
    }
};

TEST_F(SkillPanelTest, TheFirstOfferStopsTheGameAndOneTapTakesExactlyOneSkill) {
    StartRun();
    SkillPanel* offer = Offer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(TextOf(engine::UIKit::GetPanel<FirstSkillPanel>(), "Text"), GetData::GetText("pt600"));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(player->CanContinue);
    for (int i = 0; i < SkillPanel::kCards; ++i) ASSERT_TRUE(offer->SkillCard[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(Active(offer, "CoinCard"));

    // A press released off the card chooses nothing.
    engine::GameObject* left = offer->FindObject("SkillCard_L");
    engine::UIInput::PointerDown(engine::UIInput::ScreenPointOf(left));
    engine::UIInput::PointerUp({1.0f, 1.0f});
    Step(6);
    ASSERT_TRUE(engine::UIKit::IsOpen<SkillPanel>());
    EXPECT_TRUE(skills->SkillsInEffect.empty());

    // The middle card, then the right one during the release tween: only the middle is taken.
    const std::int32_t middle = offer->SkillCard[1]->SkillType();
    ASSERT_TRUE(Tap(offer, "SkillCard_M"));
    Tap(offer, "SkillCard_R");
    EXPECT_TRUE(engine::UIKit::IsOpen<SkillPanel>()) << "the screen waits for the release tween";
    Step(4);
    EXPECT_FALSE(engine::UIKit::IsOpen<SkillPanel>());
    ASSERT_EQ(skills->SkillsInEffect.size(), 1u);
    EXPECT_NE(InEffect(middle), nullptr);
    EXPECT_FALSE(engine::UIKit::IsOpen<FirstSkillPanel>());
    EXPECT_FALSE(player->IsLeveling);
    // The joystick may restart the game now; until it does the game stays stopped.
    EXPECT_TRUE(player->CanContinue);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST_F(SkillPanelTest, AnOwnedSkillDescribesItsNextLevelAndANewOneItsOwnRow) {
    StartRun();
    const std::int32_t owned = TakeFirstSkill();
    ASSERT_GE(owned, 0);
    ASSERT_EQ(Raise(owned, 3)->Level(), 3);
    std::vector<Skill*> entries = {InEffect(owned)};
    for (std::int32_t t = 0; t < SkillManager::kFirstPassiveType && entries.size() < 3; ++t)
        if (t != owned && t != 10 && t != 11 && Template(t) && Template(t)->SkillType() >= 0)
            entries.push_back(Template(t));
    ASSERT_EQ(entries.size(), 3u);
    OfferOnly(entries);

    SkillPanel* offer = OpenOffer();
    ASSERT_NE(offer, nullptr);
    const char* names[] = {"SkillName_L", "SkillName_M", "SkillName_R"};
    const char* effects[] = {"SkillEffect_L", "SkillEffect_M", "SkillEffect_R"};
    const char* images[] = {"SkillImage_L", "SkillImage_M", "SkillImage_R"};
    for (int i = 0; i < SkillPanel::kCards; ++i) {
        Skill* entry = offer->SkillCard[static_cast<std::size_t>(i)].get();
        ASSERT_NE(entry, nullptr);
        const std::int32_t type = entry->SkillType();
        SCOPED_TRACE(type);
        const std::int32_t row = type * 10 + (type == owned ? 3 : 0);
        EXPECT_EQ(TextOf(offer, names[i]), TextOfRow(row, false));
        EXPECT_EQ(Unbroken(TextOf(offer, effects[i])), TextOfRow(type == owned ? row + 1 : row, true));
        EXPECT_EQ(offer->Find<engine::Image>(images[i])->Sprite(), "SI" + std::to_string(type));
    }
    EXPECT_EQ(offer->offset, 0) << "the bits only serve the filling of the cards";

    // The owned card raises the skill one level.
    int card = 0;
    while (offer->SkillCard[static_cast<std::size_t>(card)]->SkillType() != owned) ++card;
    const char* cards[] = {"SkillCard_L", "SkillCard_M", "SkillCard_R"};
    ASSERT_TRUE(TapCard(cards[card]));
    EXPECT_EQ(LevelOf(owned), 4);
    EXPECT_EQ(skills->SkillsInEffect.size(), 1u);
}

// An offer built in the frame a new skill was taken (before the copy has started): its card
// describes the next level, not the skill's first.
TEST_F(SkillPanelTest, ASkillTakenThisFrameDescribesItsNextLevel) {
    StartRun();
    const std::int32_t first = TakeFirstSkill();
    ASSERT_GE(first, 0);
    std::int32_t taken = -1;
    for (std::int32_t t = 0; t < SkillManager::kFirstPassiveType && taken < 0; ++t)
        if (t != first && t != 10 && t != 11 && Template(t) && Template(t)->SkillType() >= 0) taken = t;
    ASSERT_GE(taken, 0);
    skills->MakeSkillEffective(taken);  // no frame passes
    ASSERT_NE(InEffect(taken), nullptr);
    OfferOnly({InEffect(taken)});
    SkillPanel* offer = OpenOffer();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->SkillCard[0].get(), InEffect(taken));
    EXPECT_EQ(Unbroken(TextOf(offer, "SkillEffect_L")), TextOfRow(taken * 10 + 1, true));
    ASSERT_TRUE(TapCard("SkillCard_L"));
    EXPECT_EQ(LevelOf(taken), 1);
}

TEST_F(SkillPanelTest, EmptySlotsHideTheirCardsAndAnEmptyLeftSlotShowsTheCoinCard) {
    StartRun(100);
    const std::int32_t owned = TakeFirstSkill();
    ASSERT_GE(owned, 0);

    // Only a skill the chapter has not unlocked: nothing can be drawn.
    OfferOnly({Template(10)});
    player->IsLeveling = true;
    SkillPanel* offer = OpenOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Debug).find("SkillCard[2] == null"), std::string::npos);
    ScreenRegistry::Open("LevelUpPanel", engine::UILevel::Common);
    // Whichever banner is over the offer goes with the coin card (at a run's start, the
    // first-skill one: nothing else would ever close it).
    ScreenRegistry::Open("FirstSkillPanel", engine::UILevel::Common);
    for (const char* card : {"SkillCard_L", "SkillCard_M", "SkillCard_R"}) EXPECT_FALSE(Active(offer, card));
    ASSERT_TRUE(Active(offer, "CoinCard"));
    ASSERT_TRUE(TapCard("CoinCard"));
    EXPECT_EQ(game->Coin(), 130);
    EXPECT_FALSE(engine::UIKit::IsOpen<SkillPanel>());
    EXPECT_FALSE(engine::UIKit::IsOpen<LevelUpPanel>());
    EXPECT_FALSE(engine::UIKit::IsOpen<FirstSkillPanel>());
    EXPECT_FALSE(player->IsLeveling);
    EXPECT_EQ(skills->SkillsInEffect.size(), 1u);

    // [empty, skill, skill]: the coin card stands in for the left card; the others still take.
    // An active draw finds nothing, a passive one finds a skill: open offers until the left
    // draw was the active one.
    skills->ActiveSkillLibary = {Template(10)};
    skills->PassiveSkillLibary = {Template(15), Template(16)};
    offer = nullptr;
    for (int tries = 0; tries < 200 && !offer; ++tries) {
        offer = OpenOffer();
        ASSERT_NE(offer, nullptr);
        if (offer->SkillCard[0] || !offer->SkillCard[1] || !offer->SkillCard[2]) {
            ScreenRegistry::Close("SkillPanel");
            Step();
            offer = nullptr;
        }
    }
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(Active(offer, "SkillCard_L"));
    EXPECT_TRUE(Active(offer, "CoinCard"));
    const std::int32_t right = offer->SkillCard[2]->SkillType();
    ASSERT_TRUE(TapCard("SkillCard_R"));
    EXPECT_NE(InEffect(right), nullptr);
    EXPECT_EQ(game->Coin(), 130);
}

TEST_F(SkillPanelTest, ALevelGainedOpensTheOfferUnderTheLevelBannerUntilACardIsTaken) {
    StartRun();
    ASSERT_GE(TakeFirstSkill(), 0);
    game->OnContinueButtonDown();
    player->ExpUp(player->LevelUpExp);
    Seconds(1.2f);
    ASSERT_TRUE(engine::UIKit::IsOpen<SkillPanel>());
    auto* banner = engine::UIKit::GetPanel<LevelUpPanel>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(TextOf(banner, "LevelText"), "2");
    EXPECT_TRUE(player->IsLeveling);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    ASSERT_TRUE(TapCard("SkillCard_L"));
    EXPECT_FALSE(engine::UIKit::IsOpen<SkillPanel>());
    EXPECT_FALSE(engine::UIKit::IsOpen<LevelUpPanel>());
    EXPECT_FALSE(player->IsLeveling);
    Step(3);
    EXPECT_FALSE(engine::UIKit::IsOpen<SkillPanel>()) << "one level, one offer";
}

// A choice may lead on to the bonus offer only once the chapter has gone on by more than 1%
// since the last one; at one progress it comes at most once however many choices are made.
TEST_F(SkillPanelTest, TheBonusOfferComesAtMostOncePerPercentOfTheChapter) {
    StartRun();
    ASSERT_GE(TakeFirstSkill(), 0);
    // Offers of nothing (a skill the chapter has not unlocked, in both libraries, so they are
    // not empty): every choice is the coin card and leaves the skills as they are.
    skills->ActiveSkillLibary = {Template(10)};
    skills->PassiveSkillLibary = {Template(10)};
    auto bonusOffersAt = [&](float progress, int choices) {
        game->SetChapterProgressSeconds(progress * game->TotalProgress());
        int offers = 0;
        for (int i = 0; i < choices; ++i) {
            ScreenRegistry::Open("SkillPanel", engine::UILevel::Common);
            SkillChoiceAutopilot::Answer();
            Step(4);
            if (engine::UIKit::IsOpen<AnotherSkillPanel>()) {
                ++offers;
                ScreenRegistry::Close("AnotherSkillPanel");
                Step();
            }
        }
        return offers;
    };
    EXPECT_EQ(bonusOffersAt(0.005f, 5), 0) << "not in the first percent of a first run";
    EXPECT_EQ(bonusOffersAt(0.3f, 40), 1);
    EXPECT_FLOAT_EQ(AnotherSkillPanel::LastAnotherSkillTime, 0.3f);
    EXPECT_EQ(bonusOffersAt(0.305f, 10), 0);
    EXPECT_EQ(bonusOffersAt(0.32f, 40), 1);
}

}  // namespace
}  // namespace skillscreens_test
