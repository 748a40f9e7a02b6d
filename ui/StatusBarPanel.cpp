/*
 * Drives the bars, skill slots and interstitial countdown in two ways: game manager callbacks and
 * bus events change state or reset the display, and Update polls the rest each frame. A new skill
 * goes through IconAdd, which raises NumberR or NumberB, and UpdateSweeps then animates the first
 * NumberR cooldown images. A sweep's slot, its Timer entry and its place in the HudSkills active
 * list must therefore stay the same index. Widgets are looked up once in OnInit, and a null one is
 * skipped where it is used.
 */
#include "ui/StatusBarPanel.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "framework/platform/PlatformManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/data/GetData.h"
#include "game/player/PlayerManager.h"
#include "game/skills/SkillEvents.h"
#include "game/world/WorldEvents.h"
#include "ui/HudSkills.h"

void StatusBarPanel::OnInit(engine::UIPanelData*) {
    BossSlider = Find<engine::Slider>("BossSlider");
    ChapterText = Find<engine::Text>("ChapterText");
    LevelSlider = Find<engine::Slider>("LevelSlider");
    LevelText = Find<engine::Text>("LevelText");
    InsertBackground = Find<engine::Image>("InsertBackground");
    InsetAdProgress = Find<engine::Image>("InsetAdProgress");
    InsertAdText = Find<engine::Text>("InsertAdText");
    for (int i = 0; i < kSlots; ++i) {
        const std::string n = std::to_string(i);
        activeIcon[i] = Find<engine::Image>("ImageRed" + n);
        passiveIcon[i] = Find<engine::Image>("ImageBlue" + n);
        SkillTimeImage[i] = Find<engine::Image>("CDImage" + n);
    }
    // IconReset paints these names into the slots and IconAdd compares with them to tell a free
    // slot from a taken one, so a skill's own sprite must not share them.
    imageRed = "imageR";
    imageBlue = "imageB";

    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Add(this, &StatusBarPanel::OnStartGame);
        game->StartEndless.Add(this, &StatusBarPanel::OnStartGame);  // the bars go on in the horde
        game->FinshGame.Add(this, &StatusBarPanel::OnFinshGame);
        game->ResetGame.Add(this, &StatusBarPanel::OnReSetGame);
    }
    auto& bus = engine::TypeEventSystem::Global();
    bus.Register<NewSkillEvent>([this](const NewSkillEvent& e) { IconAdd(e.type); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
    bus.Register<InsertAdEvent>([this](const InsertAdEvent&) { StartInsertCountdown(); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
    bus.Register<NextPlaneEvent>([this](const NextPlaneEvent&) { ShowChapter(); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
}

void StatusBarPanel::OnOpen(engine::UIPanelData*) {
    HideInsert();
    OnReSetGame();
}

void StatusBarPanel::OnClose() {
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Remove(this, &StatusBarPanel::OnStartGame);
        game->StartEndless.Remove(this, &StatusBarPanel::OnStartGame);
        game->FinshGame.Remove(this, &StatusBarPanel::OnFinshGame);
        game->ResetGame.Remove(this, &StatusBarPanel::OnReSetGame);
    }
}

void StatusBarPanel::OnStartGame() {
    _sliderUp = true;
}

void StatusBarPanel::OnFinshGame() {
    _sliderUp = false;
}

void StatusBarPanel::OnReSetGame() {
    if (BossSlider) BossSlider->SetValueWithoutNotify(0.0f);
    if (LevelSlider) LevelSlider->SetValueWithoutNotify(0.0f);
    ShowChapter();
    if (LevelText) LevelText->SetText("1");
    IconReset();
}

// The saved chapter counts from 0 and the label from 1, so chapter 0 reads as 1.
void StatusBarPanel::ShowChapter() {
    if (ChapterText)
        ChapterText->SetText(GetData::GetText("pt1800") + " " + std::to_string(SaveData::Chapter() + 1));
}

void StatusBarPanel::IconReset() {
    for (int i = 0; i < kSlots; ++i) {
        if (activeIcon[i]) activeIcon[i]->SetSprite(imageRed);
        if (passiveIcon[i]) passiveIcon[i]->SetSprite(imageBlue);
        if (SkillTimeImage[i]) SkillTimeImage[i]->SetEnabled(false);
        Timer[i] = 0.0f;
    }
    NumberR = 0;
    NumberB = 0;
}

// Shows the skill at position `number` of its list, not one looked up by type, so the list must
// hold the new skill before the event is sent. Type 14 still counts as active and 15 is the first
// passive one. With two active skills shown, the next takes entry 2 and NumberR becomes 3.
void StatusBarPanel::IconAdd(std::int32_t type) {
    const bool active = type < kFirstPassiveType;
    std::int32_t& number = active ? NumberR : NumberB;
    auto& icons = active ? activeIcon : passiveIcon;
    const std::string& empty = active ? imageRed : imageBlue;
    const auto& skills = active ? HudSkills::ActiveSkill() : HudSkills::PassiveSkill();
    if (number >= kSlots) {
        engine::Log::WarningHere("{0}--->{1}", "every slot is taken", type);
        return;
    }
    if (static_cast<std::size_t>(number) >= skills.size()) {
        engine::Log::WarningHere("{0}--->{1}", "the skill manager lists no such skill", type);
        return;
    }
    for (engine::Image* icon : icons) {
        if (icon && icon->Sprite() == empty) {
            icon->SetSprite(skills[static_cast<std::size_t>(number)].sprite);
            break;
        }
    }
    // Passive skills have no sweep; an active one starts a full period from here.
    if (active) {
        if (engine::Image* sweep = SkillTimeImage[static_cast<std::size_t>(number)]) sweep->SetEnabled(true);
        Timer[static_cast<std::size_t>(number)] = 0.0f;
    }
    ++number;
}

void StatusBarPanel::SliderUp() {
    if (const GameManager* game = GameManager::Instance(); game && BossSlider)
        BossSlider->SetValueWithoutNotify(game->ChapterProgress());
    const PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    // The test guards the division. With 30 of 120 points the bar stands at 0.25, and the casts
    // keep that fraction even if the counters are integers.
    if (LevelSlider && player->LevelUpExp > 0)
        LevelSlider->SetValueWithoutNotify(static_cast<float>(player->Exp) /
                                           static_cast<float>(player->LevelUpExp));
    if (LevelText) LevelText->SetText(std::to_string(player->Level));
}

void StatusBarPanel::Update() {
    const float dt = engine::Time::DeltaTime();
    const GameManager* game = GameManager::Instance();
    const bool lazy = !game || game->IsLazyTime;
    if (_sliderUp) SliderUp();
    UpdateSweeps(dt, lazy);
    if (isInsertShow && !lazy) UpdateInsertCountdown(dt);
}

// Each filled active slot runs from 1 down to 0 over its period, which the hero's CoolDown
// shortens: a cool time of 4 s with CoolDown 0.25 gives 3 s, and 1.5 s in, the fill is 0.5. A
// period of 0 or less sets the fill to 0 without dividing.
void StatusBarPanel::UpdateSweeps(float dt, bool lazy) {
    const auto& skills = HudSkills::ActiveSkill();
    const PlayerManager* player = PlayerManager::Instance();
    const float coolDown = player && player->ThePlayeroon ? player->ThePlayeroon->CoolDown : 0.0f;
    // Taking the smaller number keeps skills[i] in range if the list is shorter than the count.
    const std::size_t filled = std::min(static_cast<std::size_t>(NumberR), skills.size());
    for (std::size_t i = 0; i < filled && i < static_cast<std::size_t>(kSlots); ++i) {
        engine::Image* sweep = SkillTimeImage[i];
        if (!sweep) continue;
        Timer[i] += dt;
        const float period = HudSkills::CoolTime(skills[i].type, skills[i].level) * (1.0f - coolDown);
        sweep->SetFillAmount(period > 0.0f ? 1.0f - Timer[i] / period : 0.0f);
        // The sweep repeats on its own clock; it is not tied to the moments the skill fires.
        if (sweep->FillAmount() == 0.0f) Timer[i] = 0.0f;
        // Lazy time hides the sweep through its alpha while Timer keeps running, so it reappears
        // further along its period. The alpha tests avoid setting the colour again on every frame.
        if (lazy) {
            if (sweep->Alpha() > 0.0f) sweep->SetAlpha(0.0f);
        } else if (sweep->Alpha() == 0.0f) {
            sweep->SetColor(kSweepColour);
        }
    }
}

// A second event during a countdown starts it again from the full time. The number is first
// written by the next update outside lazy time.
void StatusBarPanel::StartInsertCountdown() {
    _timer = kInsertSeconds;
    isInsertShow = true;
    if (InsertBackground) InsertBackground->GameObject()->SetActive(true);
    if (InsetAdProgress) InsetAdProgress->SetFillAmount(1.0f);
}

void StatusBarPanel::HideInsert() {
    if (InsertBackground) InsertBackground->GameObject()->SetActive(false);
}

void StatusBarPanel::UpdateInsertCountdown(float dt) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (game->TimeToWaitInsertAd > 0.0f) {
        // A rewarded video was watched while the countdown ran: no interstitial now.
        game->TimeToPlayInsertAd += kInsertCancelDelay;
        HideInsert();
        isInsertShow = false;
        return;
    }
    _timer -= dt;
    if (InsetAdProgress) InsetAdProgress->SetFillAmount(_timer / kInsertSeconds);
    if (_timer < 0.0f) {
        if (InsertAdText) InsertAdText->SetText("0");
        HideInsert();
        // Cleared before the ad is requested, so the next Update does not request another.
        isInsertShow = false;
        Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
        if (!platform) return;
        // The callback captures nothing and looks up both managers when it runs, so it does not
        // depend on this panel still existing. The delay is added there, not at the request.
        platform->playADAndReportEvent(
            Quorva::AdType::InsertVideo, kInsertEventName,
            [](engine::Component*, const std::any&) {
                if (Quorva::PlatformManager* closed = Quorva::PlatformManager::Instance()) {
                    closed->CheckInsertShow();
                    closed->CheckRevenue();
                }
                if (GameManager* manager = GameManager::Instance())
                    manager->TimeToPlayInsertAd += kInsertShownDelay;
            },
            nullptr);
        return;
    }
    // The next whole second: "1" below 1 s, ..., "5" below 5 s.
    const int second = std::min(static_cast<int>(std::floor(_timer)) + 1, static_cast<int>(kInsertSeconds));
    // With 4.2 s left this shows 5 and with 0.3 s it shows 1; exactly 5.0 would give 6, which the
    // minimum brings back to 5.
    if (InsertAdText) InsertAdText->SetText(std::to_string(second));
}
