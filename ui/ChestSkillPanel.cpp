/*
 * Rolls three rewards, stages their reveal and pays out one or all of them. OnInit fills Skills
 * through RandomSkill before OnOpen turns the entries into icons, stops play and hides the
 * buttons. Update then runs two separate clocks on unscaled time, one for the spinning centre icon
 * and one for the buttons. The spin only decorates: the result is fixed before it starts. A button
 * press pays through Grant and closes the panel, and OnClose ends the tweens and empties the
 * lists.
 */
#include "ui/ChestSkillPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/player/PlayerManager.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillManager.h"
#include "ui/ScreenActions.h"
#include "ui/SkillPanel.h"

namespace {
constexpr float kCardStartScale = 0.3f;
constexpr float kCardSeconds = 0.5f;
constexpr float kNoteSeconds = 0.6f;
constexpr float kBonusSeconds = 0.8f;
// Full alpha matters here: fading to this colour undoes MakeClear.
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The icon "SI" + type of a reward, the coin icon for an empty one.
std::string IconOf(const Skill* skill) {
    return skill ? "SI" + std::to_string(skill->SkillType()) : std::string(ChestSkillPanel::kCoinIcon);
}

// Only the alpha changes, so the image stays active and BonusOutShow can fade it in later.
void MakeClear(engine::Image* image) {
    if (!image) return;
    glm::vec4 colour = image->Color();
    colour.a = 0.0f;
    image->SetColor(colour);
}
}  // namespace

void ChestSkillPanel::OnInit(engine::UIPanelData*) {
    DataAs<ChestSkillPanelData>();
    ScreenActions::ShowText(*this, "GetAllText", "pt2013");
    ScreenActions::ShowText(*this, "GetOneText", "pt2014");
    ChestSkillCard = Find<engine::Image>("ChestSkillCard");
    ChestSkillImage = Find<engine::Image>("ChestSkillImage");
    ChestSkillImageR = Find<engine::Image>("ChestSkillImageR");
    ChestSkillImageL = Find<engine::Image>("ChestSkillImageL");
    BonusL = Find<engine::Image>("BonusL");
    BonusR = Find<engine::Image>("BonusR");
    ChestSkillNote = Find<engine::Image>("ChestSkillNote");
    GetOneButton = Find<engine::Button>("GetOneButton");
    GetAllButton = Find<engine::Button>("GetAllButton");
    BindHandlerInt("OnGetSkillButtonDown", [this](int n) { OnGetSkillButtonDown(n); });

    Skills.clear();
    RandomSkillsList.clear();
    RandomIconList.clear();
    // The order must match Skills: entry 0, the only one the free button pays, belongs to the
    // centre icon.
    SkillsIcon = {ChestSkillImage, ChestSkillImageR, ChestSkillImageL};
    RandomSkill();
}

void ChestSkillPanel::RandomSkill() {
    SkillManager* skills = SkillManager::Instance();
    std::size_t inEffect = 0;
    if (skills) {
        for (const auto& object : skills->SkillsInEffect) {
            // Counts every slot, even one whose object is null or whose skill is at its top level,
            // because the count decides below whether coins may fill the list.
            ++inEffect;
            Skill* skill = object ? object->GetComponent<Skill>() : nullptr;
            if (!skill || skill->IsMaxLevel()) continue;
            RandomSkillsList.emplace_back(skill);
            RandomIconList.push_back(SkillPanel::SpriteOf(*skill));
        }
    }
    // Drawing erases from this copy, so RandomSkillsList keeps every skill that can still rise.
    std::vector<engine::Ref<Skill>> candidates = RandomSkillsList;
    const std::size_t n = candidates.size();
    if (n >= 3) {
        for (int k = 0; k < kRewards; ++k) {
            // The upper bound shrinks with the list, and erasing the drawn entry keeps the three
            // rewards different.
            const auto at = engine::Random::Range(0, static_cast<std::int32_t>(candidates.size()));
            Skills.push_back(candidates[static_cast<std::size_t>(at)]);
            candidates.erase(candidates.begin() + at);
        }
    } else if (inEffect >= kSlotsInEffect) {
        // Every slot taken: the skills that can still rise, then coins.
        if (n == 2) {
            // The draw picks which of the two lands in the centre; 1 - a is the other. With a = 1
            // the list is second, first, coins.
            const auto a = engine::Random::Range(0, 2);
            Skills = {candidates[static_cast<std::size_t>(a)], candidates[static_cast<std::size_t>(1 - a)],
                      nullptr};
        } else if (n == 1) {
            Skills = {candidates[0], nullptr, nullptr};
        }
    } else if (n == 2) {
        const auto a = engine::Random::Range(0, 2);
        // A free slot remains, so no coins are given: the drawn skill goes to the centre and both
        // skills to the sides. With a = 1 the list is second, first, second.
        Skills = {candidates[static_cast<std::size_t>(a)], candidates[0], candidates[1]};
    } else if (n == 1) {
        Skills = {candidates[0], candidates[0], candidates[0]};
    }
    // Nothing left to raise: three coin rewards, and the coin icon spins alone.
    Skills.resize(kRewards);
    if (RandomIconList.empty()) RandomIconList.push_back(kCoinIcon);
}

void ChestSkillPanel::OnOpen(engine::UIPanelData*) {
    if (PlayerManager* player = PlayerManager::Instance()) player->CanContinue = false;
    if (GameManager* game = GameManager::Instance()) game->OnPauseButtonDown();
    for (std::size_t i = 0; i < SkillsIcon.size() && i < Skills.size(); ++i) {
        engine::Image* icon = SkillsIcon[i];
        if (!icon) continue;
        icon->SetSprite(IconOf(Skills[i].get()));
    }
    if (GetOneButton) GetOneButton->GameObject()->SetActive(false);
    if (GetAllButton) GetAllButton->GameObject()->SetActive(false);
    if (ChestSkillCard) {
        // Set the small scale first, as the tween starts from the current one. SetUpdate(true)
        // keeps it on real time, since the game has just been paused.
        engine::Transform* card = ChestSkillCard->Transform();
        card->SetLocalScale(glm::vec3(kCardStartScale));
        engine::TweenManager::DOScale(card, 1.0f, kCardSeconds)
            .SetEase(engine::Ease::OutExpo)
            .SetUpdate(true);
    }
    // The side icons already have their reward sprites but stay transparent until the spin ends,
    // so they don't give the result away.
    for (engine::Image* image : {ChestSkillImageR, ChestSkillImageL, ChestSkillNote, BonusL, BonusR})
        MakeClear(image);
}

void ChestSkillPanel::Update() {
    if (!IsShowing()) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    if (!StopRandomAnim) {
        _timer += dt;
        // _timer is never set back, so AnimTimer is a time since the start, not a gap between
        // icons. Icons change at about 0.35, 0.44, 0.55 and 0.68 s; the next mark, 0.85 s, is
        // above kSpinEndsAbove, so passing it ends the spin.
        if (_timer > AnimTimer) {
            if (AnimTimer > kSpinEndsAbove) {
                StopRandomAnim = true;
                if (ChestSkillImage)
                    ChestSkillImage->SetSprite(IconOf(Skills.empty() ? nullptr : Skills[0].get()));
                BonusOutShow();
            } else {
                // Wraps the index left one past the end by the last change. Two icons alternate,
                // and a single one is simply set again.
                if (currentSkillSpriteIndex >= static_cast<int>(RandomIconList.size()))
                    currentSkillSpriteIndex = 0;
                if (ChestSkillImage && !RandomIconList.empty())
                    ChestSkillImage->SetSprite(
                        RandomIconList[static_cast<std::size_t>(currentSkillSpriteIndex)]);
                ++currentSkillSpriteIndex;
                AnimTimer *= kSpinSlowDown;
            }
        }
    }
    if (!isGetOneButtonShow) {
        // Counts down from 3 s: the get-all button appears once less than 1.5 s is left, the
        // get-one button below zero. After that the countdown stops for good.
        timer -= dt;
        if (timer < 0.0f) {
            if (GetOneButton) GetOneButton->GameObject()->SetActive(true);
            isGetOneButtonShow = true;
        } else if (timer < kGetAllShownBelow && !isGetAllButtonShow) {
            if (GetAllButton) GetAllButton->GameObject()->SetActive(true);
            isGetAllButtonShow = true;
        }
    }
}

// Called once, when the spin stops. It fades in what OnOpen made transparent, with the note
// finishing slightly before the side icons.
void ChestSkillPanel::BonusOutShow() {
    if (ChestSkillNote)
        engine::TweenManager::DOColor(ChestSkillNote, kWhite, kNoteSeconds)
            .SetEase(engine::Ease::OutExpo)
            .SetUpdate(true);
    for (engine::Image* image : {ChestSkillImageR, ChestSkillImageL, BonusL, BonusR})
        if (image) engine::TweenManager::DOColor(image, kWhite, kBonusSeconds).SetUpdate(true);
}

void ChestSkillPanel::Grant(std::size_t entry) {
    // An index past the end is treated like a null entry and pays coins, so Grant must run before
    // OnClose empties Skills.
    Skill* skill = entry < Skills.size() ? Skills[entry].get() : nullptr;
    if (!skill) {
        if (GameManager* game = GameManager::Instance()) game->CoinUp(kCoinReward);
        return;
    }
    if (SkillManager* skills = SkillManager::Instance()) skills->MakeSkillEffective(skill->SkillType());
}

void ChestSkillPanel::GrantAll() {
    for (std::size_t i = 0; i < kRewards; ++i) Grant(i);
}

void ChestSkillPanel::OnGetSkillButtonDown(int N) {
    ScreenActions::Click();
    if (!IsOpen() || _videoPlaying) return;  // one reward per chest
    // Any number other than kGetAll takes the free path and pays the centre entry alone.
    if (N != kGetAll) {
        Grant(0);
        CloseSelf();
        return;
    }
    if (SaveData::Ticket() <= 0) {
        // Blocks both buttons until one of the callbacks runs. The first pays and closes; the
        // second only clears the flag, so the player can choose again.
        _videoPlaying = true;
        ScreenActions::PlayRewardedVideo(
            this, kVideoEvent,
            [this] {
                _videoPlaying = false;
                GrantAll();
                if (GameManager* game = GameManager::Instance()) game->TimeToWaitInsertAd = kInsertAdHoldOff;
                CloseSelf();
            },
            [this] { _videoPlaying = false; });
        return;
    }
    GameManager* game = GameManager::Instance();
    // The ticket is taken before anything is granted. If TicketUp refuses, nothing is paid and the
    // panel stays open.
    if (!game || !game->TicketUp(-1)) return;
    GrantAll();
    CloseSelf();
}

void ChestSkillPanel::OnClose() {
    if (PlayerManager* player = PlayerManager::Instance()) player->CanContinue = true;
    // Closing may come in the middle of a fade or of the card's growth, so the tweens are ended by
    // target before they can write to these objects again.
    if (ChestSkillCard) engine::TweenManager::KillTarget(ChestSkillCard->Transform());
    for (engine::Image* image : {ChestSkillImageR, ChestSkillImageL, ChestSkillNote, BonusL, BonusR})
        if (image) engine::TweenManager::KillTarget(image);
    Skills.clear();
    SkillsIcon.clear();
    RandomIconList.clear();
}
