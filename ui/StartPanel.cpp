/*
 * Runs the hall: starting a run, buying the three upgrades and changing the settings. OnInit finds
 * and wires the controls, OnOpen resets the cards and shows the stored settings, and
 * UpdateAdsButton picks each card's state from the coins and the video uses left. Coins, a ticket
 * or a video can pay for an upgrade, and each way ends in GameSkillLevelUpCommand; the level-up
 * event and the coin callback refresh the cards. The coin callback is added in OnInit and has to
 * be removed once, by StartRun or OnClose, with _coinRegistered telling whether it is still in
 * place.
 */
#include "ui/StartPanel.h"

#include <fmt/format.h>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UICanvas.h"
#include "framework/platform/PlatformManager.h"
#include "game/core/ClarityMode.h"
#include "game/core/DailyRun.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/GameSkillLevelUpCommand.h"
#include "game/core/GameSkillModel.h"
#include "game/core/MusicDirector.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/data/GetData.h"
#include "ui/ScreenActions.h"

namespace {

// The position is the upgrade's index throughout: 1 is "M", so its button is "CostButtonM", and
// the same 1 picks its cost, title key, report name and level.
constexpr std::array<const char*, StartPanel::kUpgrades> kSuffix = {"L", "M", "R"};

// Both overloads skip null, so a control absent from the layout needs no check by the caller. A
// GameObject pointer picks the plain overload, which wins over a template that matches equally
// well.
template <typename T>
void SetShown(T* control, bool shown) {
    if (control) control->GameObject()->SetActive(shown);
}
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void StartPanel::OnInit(engine::UIPanelData*) {
    DataAs<StartPanelData>();
    StartPanelInit();
    if (auto* start = Find<engine::Text>("StartText")) start->SetText(GetData::GetText("pt1700"));
    for (int i = 0; i < kUpgrades; ++i)
        if (auto* title =
                Find<engine::Text>(fmt::format("TitleText{0}", kSuffix[static_cast<std::size_t>(i)])))
            title->SetText(GetData::GetText(kTitleKeys[static_cast<std::size_t>(i)]));
    for (const char* suffix : kSuffix)
        ScreenActions::ShowText(*this, std::string("AdsText") + suffix, "pt2011");
}

// Has to run once per panel: the control lists grow by push_back and the listeners add up, so a
// second call would double both.
void StartPanel::StartPanelInit() {
    if (auto* shop = Find<engine::Image>("ShopButton")) shop->SetSprite("hall_Shop");
    if (auto* jelly = Find<engine::Image>("JellyButton")) jelly->SetSprite("hall_Jelly");
    // The ad buttons' picture; a missing one is logged once here rather than at every draw.
    if (engine::Assets::SpritePath("video").empty()) engine::Log::WarningHere("sprite \"video\" not found");

    gameSkill = GetModel<GameSkillModel>();
    for (const char* suffix : kSuffix) {
        const std::string s = suffix;
        // A control that is not found is still pushed, as null. That keeps index i on the same
        // card in all six lists, and the code that uses them checks for null.
        CostText.push_back(Find<engine::Text>("CostText" + s));
        EffectText.push_back(Find<engine::Text>("EffectText" + s));
        CostButton.push_back(Find<engine::Button>("CostButton" + s));
        AdsButton.push_back(Find<engine::Button>("AdsButton" + s));
        ButtonMasks.push_back(FindObject("CostMask" + s));
        Arrows.push_back(FindObject("Arrow" + s));
    }
    if (GameManager* game = GameManager::Instance()) {
        game->CallToCoinUp.Add(this, &StartPanel::OnCoinUp);
        _coinRegistered = true;
    }

    if (auto* start = Find<engine::Button>("StartButton"))
        start->OnClick.AddListener([this] { OnStartButtonDown(); });
    if (auto* jelly = Find<engine::Button>("JellyButton"))
        jelly->OnClick.AddListener([this] { OnButtonDown("Jelly"); });
    if (auto* shop = Find<engine::Button>("ShopButton"))
        shop->OnClick.AddListener([this] { OnButtonDown("Shop"); });
    for (int i = 0; i < kUpgrades; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The index is captured by value, so each button keeps its own card number after the loop
        // has moved on.
        if (CostButton[at]) CostButton[at]->OnClick.AddListener([this, i] { OnCostButtonDown(i); });
        if (AdsButton[at]) AdsButton[at]->OnClick.AddListener([this, i] { OnAdsButtonDown(i); });
    }
    if (auto* daily = Find<engine::Button>("DailyButton"))
        daily->OnClick.AddListener([this] { OnDailyButtonDown(); });
    if (auto* setting = Find<engine::Button>("SettingButton"))
        setting->OnClick.AddListener([this] { OnSettingButtonDown(); });
    // The toggles and the feedback button call these through the layout's bindings.
    BindHandler("OnToggleVibration", [this] { OnToggleVibration(); });
    BindHandler("OnToggleVedio", [this] { OnToggleVedio(); });
    BindHandler("OnToggleClarity", [this] { OnToggleClarity(); });
    BindHandler("OnFeedBackButtonDown", [this] { OnFeedBackButtonDown(); });
    // Every change while dragging is stored and heard at once; no click sound, it would repeat
    // at every step of the drag.
    if (auto* music = Find<engine::Slider>("MusicSlider"))
        music->OnValueChanged.AddListener([this](float volume) { OnMusicVolumeChanged(volume); });
    if (auto* effects = Find<engine::Slider>("EffectsSlider"))
        effects->OnValueChanged.AddListener([this](float volume) { OnEffectsVolumeChanged(volume); });

    // Both refreshes are needed: a new level can change the price shown, and the coins held may no
    // longer reach that price.
    RegisterEvent<GameSkillLevelUpEvent>([this](const GameSkillLevelUpEvent&) {
        UpdateView();
        UpdateAdsButton();
    }).UnRegisterWhenGameObjectDestroyed(this);

    UpdateView();
    // The left arrow's position serves as the resting place of all three, so the arrows need the
    // same local position within their cards.
    if (engine::GameObject* arrow = Arrows[0]) constPos = arrow->Transform()->LocalPosition();
    // The bob height grows with the screen: a width of 750 gives 10 and 1500 gives 20.
    constH = static_cast<float>(engine::UICanvas::ScreenWidth() * 10 / 750);
}

void StartPanel::OnOpen(engine::UIPanelData*) {
    // The remembered state has to match what is shown here, because SetCardState leaves the
    // controls alone when the new state equals it.
    for (int i = 0; i < kUpgrades; ++i) {
        const auto at = static_cast<std::size_t>(i);
        SetShown(AdsButton[at], false);
        SetShown(ButtonMasks[at], false);
        _cardState[at] = CardState::Buyable;
    }
    GameManager* game = GameManager::Instance();
    if (game && game->WonThisRun()) SaveData::GameSkillAdsLevelUp(0, true);
    for (int i = 0; i < kUpgrades; ++i) {
        // Set along with the starting bob, so that the next SetCardState does not start it again
        // for a card that can be bought.
        isAniming[static_cast<std::size_t>(i)] = true;
        UpdataArrowsAmin(i, false);
    }
    // The layout does not know the settings: the toggles show what the game manager holds, so a
    // player who switched vibration off does not see it on again at the next visit.
    if (game) {
        if (auto* vibration = Find<engine::Toggle>("VibrationToggle"))
            vibration->SetIsOnWithoutNotify(game->CanVibrate);
        if (auto* sound = Find<engine::Toggle>("VedioToggle"))
            sound->SetIsOnWithoutNotify(game->CanPlaySound);
    }
    ShowStoredVolumes();
    ShowDailyRun();
    // The IsShowing test keeps a counter that is already up from being opened again.
    if (SaveData::Ticket() > 0 && !ScreenRegistry::IsShowing("TicketPanel"))
        ScreenRegistry::Open("TicketPanel", engine::UILevel::PopUI);
}

// OnOpen leaves every card marked buyable; this applies the states that the coins and the
// remaining video uses call for.
void StartPanel::OnShow() {
    UpdateAdsButton();
}

// The arrow tweens loop without end, so they have to be killed here. The callback is removed only
// if StartRun has not done so already.
void StartPanel::OnClose() {
    for (int i = 0; i < kUpgrades; ++i) UpdataArrowsAmin(i, true);
    if (_coinRegistered)
        if (GameManager* game = GameManager::Instance())
            game->CallToCoinUp.Remove(this, &StartPanel::OnCoinUp);
    _coinRegistered = false;
}

void StartPanel::UpdateView() {
    if (!gameSkill) return;
    for (int i = 0; i < kUpgrades; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (CostText[at]) CostText[at]->SetText(std::to_string(gameSkill->cost[at]));
        if (EffectText[at]) EffectText[at]->SetText(fmt::format("+{0}%", gameSkill->effect[at]));
    }
}

// The price itself is enough to buy. At a cost of 100, 100 coins give Buyable; 99 coins give
// ByVideo with one use left and Unavailable with none.
void StartPanel::UpdateAdsButton() {
    if (!gameSkill) return;
    const std::int32_t coins = SaveData::Coin();
    const auto& left = SaveData::GameSkillTimes();
    for (int i = 0; i < kUpgrades; ++i) {
        const auto at = static_cast<std::size_t>(i);
        CardState state = CardState::Buyable;
        if (coins < gameSkill->cost[at]) state = left[at] >= 1 ? CardState::ByVideo : CardState::Unavailable;
        SetCardState(i, state);
    }
}

// Buyable shows a live cost button without a mask. ByVideo hides that button and shows the mask
// and the video button. Unavailable keeps the cost button visible under the mask but not
// pressable. The arrow is handled before the early return because isAniming is tracked apart from
// _cardState, and it bobs in the first two states.
void StartPanel::SetCardState(int i, CardState state) {
    const auto at = static_cast<std::size_t>(i);
    const bool bobbing = state != CardState::Unavailable;
    if (bobbing && !isAniming[at]) {
        UpdataArrowsAmin(i, false);
        isAniming[at] = true;
    } else if (!bobbing && isAniming[at]) {
        UpdataArrowsAmin(i, true);
        isAniming[at] = false;
    }
    if (_cardState[at] == state) return;
    _cardState[at] = state;
    SetShown(CostButton[at], state != CardState::ByVideo);
    if (CostButton[at]) CostButton[at]->SetInteractable(state == CardState::Buyable);
    SetShown(ButtonMasks[at], state != CardState::Buyable);
    SetShown(AdsButton[at], state == CardState::ByVideo);
}

void StartPanel::UpdataArrowsAmin(int i, bool isKill) {
    engine::GameObject* arrow = Arrows[static_cast<std::size_t>(i)];
    if (!arrow) return;
    engine::Transform* transform = arrow->Transform();
    // The old loop is ended and the arrow put back before a new one starts. A bob begun halfway up
    // would swing only between that point and the top, and two loops would fight over one
    // position.
    engine::TweenManager::KillTarget(transform);
    transform->SetLocalPosition(constPos);
    if (isKill) return;
    // Unscaled: the hall may open while the game clock is stopped.
    engine::TweenManager::DOLocalMoveY(transform, constPos.y + constH, kBobSeconds)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
}

std::int32_t StartPanel::LevelOf(int i) const {
    return gameSkill ? gameSkill->level[static_cast<std::size_t>(i)].Value() : 0;
}

// Callers send the level-up command first, so that the report carries the level the model holds
// afterwards: level 4 is sent as "Level_4".
void StartPanel::ReportPurchase(int i) {
    ScreenActions::Report(kPurchaseReports[static_cast<std::size_t>(i)],
                          fmt::format("Level_{0}", LevelOf(i)));
}

void StartPanel::OnCostButtonDown(int i) {
    if (i < 0 || i >= kUpgrades || !gameSkill) return;
    ScreenActions::Click();
    GameManager* game = GameManager::Instance();
    // Payment comes first, as a negative amount: a cost of 100 calls CoinUp(-100). A false result
    // ends the purchase before the command is sent.
    if (!game || !game->CoinUp(-gameSkill->cost[static_cast<std::size_t>(i)])) return;
    SendCommand<GameSkillLevelUpCommand>(i);
    ReportPurchase(i);
}

// A player with a ticket pays with it and sees no video; the video is the way for those who hold
// none.
void StartPanel::OnAdsButtonDown(int i) {
    if (i < 0 || i >= kUpgrades) return;
    if (SaveData::Ticket() <= 0) {
        // One video at a time: presses while it plays would queue more videos than were asked for.
        if (_videoPlaying) return;
        // Raised before the call, so that a callback arriving at once still leaves it lowered.
        // Both callbacks lower it, or a video that fails would block the buttons of all three
        // cards from then on.
        _videoPlaying = true;
        ScreenActions::PlayRewardedVideo(
            this, kVideoEvents[static_cast<std::size_t>(i)],
            [this, i] {
                _videoPlaying = false;
                Grant(i);
            },
            [this] { _videoPlaying = false; });
        return;
    }
    GameManager* game = GameManager::Instance();
    // The upgrade depends on the ticket really being taken: a false result grants nothing.
    if (game && game->TicketUp(-1)) Grant(i);
}

// Shared by the ticket and video paths, so it takes no coins. The save call stands before the
// command, so that a refresh following the upgrade reads the save data after that call.
void StartPanel::Grant(int i) {
    SaveData::GameSkillAdsLevelUp(i, false);
    SendCommand<GameSkillLevelUpCommand>(i);
    ReportPurchase(i);
}

void StartPanel::OnStartButtonDown() {
    StartRun(false);
}

void StartPanel::OnDailyButtonDown() {
    StartRun(true);
}

void StartPanel::ShowDailyRun() {
    // Read once, so that the title, the best result and the seed all belong to the same day even
    // if midnight passes in between.
    const auto today = DailyRun::Today();
    if (auto* title = Find<engine::Text>("DailyText"))
        title->SetText(fmt::format("{0} {1}", GetData::GetText("Daily_Run"), DailyRun::DateText(today)));
    auto* best = Find<engine::Text>("DailyBestText");
    if (!best) return;
    const auto result = DailyRun::BestOf(today);
    if (!result) {
        // With no result yet the line shows the day's seed, padded to 16 hex digits: a seed of 255
        // would read "#00000000000000ff".
        best->SetText(fmt::format("#{0:016x}", DailyRun::SeedFor(today)));
        return;
    }
    // A win needs no time (it is the whole chapter); a defeat tells how long it lasted.
    const std::string reached = result->victory
                                    ? GetData::GetText("pt2000")
                                    : fmt::format("{0}:{1:02d}", result->seconds / 60, result->seconds % 60);
    // A defeat after 125 seconds reads "2:05", from 125 / 60 = 2 and a remainder of 5 padded to
    // two digits; the kills follow.
    best->SetText(fmt::format("{0}: {1}  {2} {3}", GetData::GetText("Daily_Best"), reached, result->kills,
                              GetData::GetText("pt502")));
}

void StartPanel::StartRun(bool daily) {
    ScreenActions::Click();
    // The stored chapter counts from 0, so chapter 0 is reported as "Level_1_Start".
    ScreenActions::Report("Start", fmt::format("Level_{0}_Start", SaveData::Chapter() + 1));
    if (GameManager* game = GameManager::Instance()) {
        if (daily)
            DailyRun::Start();
        else
            game->OnStartButtonDown();
        // The hall stops following the coins as soon as a run begins. Clearing the flag tells
        // OnClose, which CloseSelf leads to, that nothing is left to remove.
        game->CallToCoinUp.Remove(this, &StartPanel::OnCoinUp);
        _coinRegistered = false;
    } else {
        engine::Log::ErrorHere("no game manager: no run starts");
    }
    CloseSelf();
}

void StartPanel::OnButtonDown(const std::string& buttonMode) {
    ScreenActions::Click();
    if (buttonMode == "Shop") {
        ScreenRegistry::Open("ShopPanel", engine::UILevel::Common);
    } else if (buttonMode == "Jelly") {
        ScreenActions::Report("SkinShop", "");
        ScreenRegistry::Open("JellyPanel", engine::UILevel::Common);
    }
}

void StartPanel::OnSettingButtonDown() {
    ScreenActions::Click();
    ScreenActions::Report("Setting", "");
    // The settings group opens and closes with each press.
    if (engine::GameObject* setting = FindObject("Setting")) setting->SetActive(!setting->ActiveSelf());
}

// Flips the stored flag instead of copying the toggle, so the two must agree beforehand. OnOpen
// sees to that with SetIsOnWithoutNotify; a notifying setter would come back here and flip the
// flag on opening.
void StartPanel::OnToggleVibration() {
    ScreenActions::Click();
    GameManager* game = GameManager::Instance();
    if (game) game->CanVibrate = !game->CanVibrate;
    auto* toggle = Find<engine::Toggle>("VibrationToggle");
    if (toggle && toggle->IsOn()) {
        ScreenActions::Report("Vibration", "1");
    } else {
        if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance()) platform->Vibrate(200);
        ScreenActions::Report("Vibration", "0");
    }
}

// Flips its flag in the same way and relies on the same silent setup in OnOpen. A missing toggle
// is reported as "0".
void StartPanel::OnToggleVedio() {
    ScreenActions::Click();
    GameManager* game = GameManager::Instance();
    if (game) game->CanPlaySound = !game->CanPlaySound;
    auto* toggle = Find<engine::Toggle>("VedioToggle");
    ScreenActions::Report("Sound", toggle && toggle->IsOn() ? "1" : "0");
}

void StartPanel::OnToggleClarity() {
    ScreenActions::Click();
    auto* toggle = Find<engine::Toggle>("ClarityToggle");
    // The toggle's own state is taken over, so a repeated call changes nothing further; only
    // without a toggle is the current mode flipped.
    const bool on = toggle ? toggle->IsOn() : !ClarityMode::On();
    ClarityMode::Set(on);
    ScreenActions::Report("Clarity", on ? "1" : "0");
}

void StartPanel::OnFeedBackButtonDown() {
    ScreenActions::Click();
    if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance()) platform->FeedBack();
}

// The silent setters matter here: a notifying one would send the values just read back through the
// change handlers, and for the clarity toggle would also play a click and send a report.
void StartPanel::ShowStoredVolumes() {
    if (auto* music = Find<engine::Slider>("MusicSlider"))
        music->SetValueWithoutNotify(MusicDirector::MusicVolume());
    if (auto* effects = Find<engine::Slider>("EffectsSlider"))
        effects->SetValueWithoutNotify(MusicDirector::EffectsVolume());
    if (auto* clarity = Find<engine::Toggle>("ClarityToggle"))
        clarity->SetIsOnWithoutNotify(ClarityMode::On());
    // The settings' labels in the player's language.
    static constexpr std::pair<const char*, const char*> kLabels[] = {
        {"ClarityLabel", "pt2005"}, {"VibrationLabel", "pt2006"}, {"VedioLabel", "pt2007"},
        {"FeedbackText", "pt2008"}, {"MusicLabel", "pt2009"},     {"EffectsLabel", "pt2010"}};
    for (const auto& [name, key] : kLabels)
        if (auto* label = Find<engine::Text>(name)) label->SetText(GetData::GetText(key));
}

// The sound toggle stays the master switch: while it is off the music stays at 0 and no effect
// plays, whatever the sliders say; the stored volumes apply again when it is switched on.
void StartPanel::OnMusicVolumeChanged(float volume) {
    MusicDirector::SetMusicVolume(volume);
}

void StartPanel::OnEffectsVolumeChanged(float volume) {
    MusicDirector::SetEffectsVolume(volume);
}

// Prices and effects do not depend on the coins held, so only the card states are refreshed. It is
// a named method because Remove needs the same method pointer that Add was given.
void StartPanel::OnCoinUp() {
    UpdateAdsButton();
}
