/*
 * Shows one hero at a time and lets the player browse, unlock, upgrade and select. The slots and
 * arrows both lead to ToggleJellyCommand, and payments lead to UpgradeJellyDataCommand. The screen
 * doesn't redraw after those itself: it waits for JellyDataUpEvent, whose listener runs
 * UpdataView. That method reads the model and the save and picks the buttons to show. OnInit must
 * fill the widget lists before OnOpen or UpdataView index them.
 */
#include "ui/JellyPanel.h"

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/core/JellyDataUpEvent.h"
#include "game/core/JellyModel.h"
#include "game/core/SaveData.h"
#include "game/data/GetData.h"
#include "game/player/Basement.h"
#include "game/player/Jelly.h"
#include "game/player/SelcetJellyCommand.h"
#include "game/player/ToggleJellyCommand.h"
#include "game/player/UpgradeJellyDataCommand.h"
#include "ui/ScreenActions.h"

namespace {

constexpr glm::vec4 kWhite(1, 1, 1, 1);
constexpr glm::vec4 kGreen(0, 1, 0, 1);
constexpr glm::vec4 kClear(1, 1, 1, 0);

void SetShown(engine::GameObject* object, bool shown) {
    // Calls SetActive only on a real change, so a redraw with the same state leaves the object
    // alone.
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}
template <typename T>
void SetShown(T* control, bool shown) {
    if (control) SetShown(control->GameObject(), shown);
}

// A sprite the screen uses; a missing one is logged and the name kept (the screen draws blank).
std::string LoadSprite(const char* name) {
    // A missing sprite is only a warning: the name is returned either way and the screen goes on
    // opening.
    if (engine::Assets::SpritePath(name).empty())
        engine::Log::WarningHere("{0}--->{1}", name, "sprite not found");
    return name;
}

}  // namespace

// Builds the line from up to three parts. With 10 now and 15 next it gives the label, a blank
// line, then "10%" and a green " + 5%". With 0 now and 5 next only the green part follows the
// label.
std::string JellyPanel::PropertyLine(const std::string& label, std::int32_t current, std::int32_t next) {
    std::string text = label;
    if (current != 0 || next != 0) text += "\n\n";
    if (current != 0) text += fmt::format("{0}%", current);
    // A next value of 0 or one equal to the current adds no gain, so a hero with nothing more to
    // win shows just the present value.
    if (next != 0 && next != current) text += fmt::format(fmt::runtime(kGreenRun), next - current);
    return text;
}

// The stored level of such a hero climbs from cost + 1 up to 1, where the hero is unlocked. With a
// cost of -3, level -2 reads "0/3" and level 0 reads "2/3".
std::string JellyPanel::UnlockSteps(std::int32_t storedLevel, std::int32_t cost) {
    return fmt::format("{0}/{1}", storedLevel - cost - 1, -cost);
}

void JellyPanel::OnInit(engine::UIPanelData*) {
    DataAs<JellyPanelData>();
    model = GetModel<JellyModel>();
    // The stand's camera draws into the texture this screen shows.
    JellyRawImage = Find<engine::RawImage>("JellyRawImage");
    // The image and the camera must name the same texture, or the preview would not show what the
    // camera draws.
    if (JellyRawImage) JellyRawImage->SetTexture(kRenderTexture);
    if (engine::GameObject* cameraObject = engine::GameObject::Find(Basement::kCameraName)) {
        if (auto* camera = cameraObject->GetComponent<engine::SceneCamera>())
            camera->targetTexture = kRenderTexture;
    } else {
        engine::Log::WarningHere("no BasementCamera: the preview stays empty");
    }
    ticket = LoadSprite("ticket");
    video = LoadSprite("video");
    coin = LoadSprite("coin");

    // Widgets are pushed even when not found, so that index i in each list is still hero i. Users
    // of the lists therefore check for null.
    for (int i = 0; i < kHeroes; ++i) {
        JellyToggle.push_back(Find<engine::Toggle>(fmt::format("Toggle{0}", i)));
        JellyLevelText.push_back(Find<engine::Text>(fmt::format("JellyLevelText{0}", i)));
        if (engine::Toggle* toggle = JellyToggle.back())
            toggle->OnValueChanged.AddListener([this, i](bool on) {
                // Switching slots also reports the one going off; ignoring it leaves one command
                // per change.
                if (on) OnJellyToggle(i);
            });
    }
    for (int i = 0; i < kPropertyLines; ++i) {
        JellyPropertyText.push_back(Find<engine::Text>(fmt::format("PropertyText{0}", i)));
        JellyPropertyImage.push_back(Find<engine::Image>(fmt::format("PropertyImage{0}", i)));
    }
    ChangeButtonL = Find<engine::Button>("ChangeButtonL");
    ChangeButtonR = Find<engine::Button>("ChangeButtonR");
    if (ChangeButtonL) ChangeButtonL->OnClick.AddListener([this] { OnChangeButtonDown(-1); });
    if (ChangeButtonR) ChangeButtonR->OnClick.AddListener([this] { OnChangeButtonDown(+1); });
    NameText = Find<engine::Text>("NameText");
    LevelText = Find<engine::Text>("LevelText");
    Scrollbar_Horizontal = Find<engine::Scrollbar>("Scrollbar_Horizontal");
    NULLText = Find<engine::Text>("NULLText");
    UpgradeButton = Find<engine::Button>("UpgradeButton");
    CoinImage = Find<engine::Image>("CoinImage");
    CoinCostText = Find<engine::Text>("CoinCostText");
    UpgradeMask = FindObject("UpgradeMask");
    NoteText = Find<engine::Text>("NoteText");
    SelectButton = Find<engine::Button>("SelectButton");
    SelectText = Find<engine::Text>("SelectText");
    SelectIcon = FindObject("SelectIcon");
    SelectMask = FindObject("SelectMask");
    UnlockButton = Find<engine::Button>("UnlockButton");
    UnlockText = Find<engine::Text>("UnlockText");
    UnlockImage = Find<engine::Image>("UnlockImage");
    UnlockMask = FindObject("UnlockMask");

    BindHandler("OnReturnButtonDown", [this] { OnReturnButtonDown(); });
    BindHandler("OnUnlockButtonDown", [this] { OnUnlockButtonDown(); });
    BindHandler("OnUpgradeButtonDown", [this] { OnUpgradeButtonDown(); });
    BindHandler("OnSelectButtonDown", [this] { OnSelectButtonDown(); });

    // The registration is tied to this panel's object, so the callback can't run on a destroyed
    // panel.
    RegisterEvent<JellyDataUpEvent>([this](const JellyDataUpEvent&) {
        UpdataView();
    }).UnRegisterWhenGameObjectDestroyed(this);
}

void JellyPanel::OnOpen(engine::UIPanelData*) {
    const std::int32_t selected = SaveData::JellyType();
    if (model) model->JellyType.SetValue(selected);
    // A saved type outside the slots gives no toggle, and the command is then sent directly with
    // that type.
    engine::Toggle* toggle =
        selected >= 0 && selected < kHeroes ? JellyToggle[static_cast<std::size_t>(selected)] : nullptr;
    // The layout starts with slot 0 on: switching it on again would not notify.
    if (selected != 0 && toggle && !toggle->IsOn())
        toggle->SetIsOn(true);
    else
        OnJellyToggle(selected);
    if (SelectText) SelectText->SetText(GetData::GetText("pt903"));
    if (NULLText) NULLText->SetText(GetData::GetText("pt905"));
}

void JellyPanel::OnJellyToggle(int i) {
    SendCommand<ToggleJellyCommand>(i);
}

void JellyPanel::OnChangeButtonDown(int off) {
    if (!model) return;
    // The arrow only switches the neighbour's toggle on, and the toggle's listener sends the
    // command, so slot and hero stay in step. From hero 7 a step of +1 gives 8, which is ignored.
    const int next = model->JellyType.Value() + off;
    if (next >= 0 && next < kHeroes)
        if (engine::Toggle* toggle = JellyToggle[static_cast<std::size_t>(next)]) toggle->SetIsOn(true);
    ScreenActions::Click();
}

// Redraws the whole screen from the current model and save. Without a model or a hero on the stand
// it leaves the screen as it is.
void JellyPanel::UpdataView() {
    engine::Log::Warning("{0}", "UpdataView");
    Jelly* jelly = model ? model->jelly.get() : nullptr;
    if (!model || !jelly) return;
    const std::int32_t type = model->JellyType.Value();
    if (LevelText) LevelText->SetText(std::to_string(jelly->Level()));
    if (NameText) NameText->SetText(GetData::GetText("Hero_" + jelly->JellName));
    // The list does not wrap, so the arrow is disabled at either end.
    if (ChangeButtonL) ChangeButtonL->SetInteractable(type != 0);
    if (ChangeButtonR) ChangeButtonR->SetInteractable(type != kHeroes - 1);
    const auto& levels = SaveData::JellyLevel();
    // Partly unlocked heroes are stored with levels below zero; the slots show those as 0.
    for (int i = 0; i < kHeroes; ++i)
        if (engine::Text* text = JellyLevelText[static_cast<std::size_t>(i)])
            text->SetText(std::to_string(std::max(levels[static_cast<std::size_t>(i)], 0)));
    // Heroes 0 to 2 keep the row at its start, 3 and 4 move it to 0.4 and 0.6, and 5 to 7 move it
    // to the end.
    if (Scrollbar_Horizontal && type >= 0 && type < kHeroes)
        Scrollbar_Horizontal->SetValue(scrollPoint[static_cast<std::size_t>(type)]);

    for (int i = 0; i < kPropertyLines; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool present = at < jelly->Property.size();
        SetShown(JellyPropertyImage[at], present);
        SetShown(JellyPropertyText[at], present);
        if (!present) continue;
        const JellyProperty& line = jelly->Property[at];
        if (JellyPropertyImage[at]) JellyPropertyImage[at]->SetSprite(line.PropertyIcon);
        if (JellyPropertyText[at])
            JellyPropertyText[at]->SetText(PropertyLine(GetData::GetText(line.PropertyName),
                                                        line.CurrentPropertyValue, line.NextLvProertyValue));
    }
    SetShown(NULLText, jelly->Property.empty());

    // The level note belongs to the upgrade button: a locked hero has neither.
    SetShown(NoteText, model->JellyLevel.Value() > 0);
    // Level 0 and below means locked. Each branch sets all three buttons, since the hero shown
    // before may have been in the other state.
    if (model->JellyLevel.Value() <= 0) {
        SetShown(UnlockButton, true);
        SetShown(UpgradeButton, false);
        SetShown(SelectButton, false);
        CheckUnlockButton();
    } else {
        SetShown(UnlockButton, false);
        SetShown(UpgradeButton, true);
        SetShown(SelectButton, true);
        CheckUpgradeButton();
        CheckSelectButton();
    }
}

// Relies on UpdataView having checked the model and on a type that is a valid slot.
void JellyPanel::CheckUnlockButton() {
    const std::int32_t cost = model->Cost;
    const std::int32_t type = model->JellyType.Value();
    auto* plate = UnlockButton ? UnlockButton->GetComponent<engine::Image>() : nullptr;
    // The sign of the cost chooses the currency: below zero it is the number of ticket or video
    // steps, otherwise a price in coins.
    if (cost < 0) {
        const bool hasTicket = SaveData::Ticket() > 0;
        if (plate) plate->SetColor(hasTicket ? kGreen : kWhite);
        if (UnlockImage) UnlockImage->SetSprite(hasTicket ? ticket : video);
        if (UnlockText)
            UnlockText->SetText(UnlockSteps(SaveData::JellyLevel()[static_cast<std::size_t>(type)], cost));
    } else {
        // The plate may still be green from a ticket hero, so its colour is set again here.
        if (plate) plate->SetColor(kWhite);
        if (UnlockImage) UnlockImage->SetSprite(coin);
        if (UnlockText) UnlockText->SetText(std::to_string(cost));
    }
    // A negative cost can't exceed a coin balance of zero or more, so ticket and video heroes stay
    // enabled by the same test: 0 < -3 is false.
    const bool short_ = SaveData::Coin() < cost;
    if (UnlockButton) UnlockButton->SetInteractable(!short_);
    SetShown(UnlockMask, short_);
}

void JellyPanel::CheckUpgradeButton() {
    const std::int32_t level = model->JellyLevel.Value();
    // At the top level there is nothing to buy, so the coin icon is made transparent and the price
    // gives way to a text. The early return keeps the cost check from enabling the button again.
    if (level >= SaveData::kMaxJellyLevel) {
        if (UpgradeButton) UpgradeButton->SetInteractable(false);
        SetShown(UpgradeMask, true);
        if (CoinCostText) CoinCostText->SetText(GetData::GetText("pt2019"));
        if (CoinImage) CoinImage->SetColor(kClear);
        if (NoteText) NoteText->SetText(fmt::format("Lv.{0}", level));
        return;
    }
    const bool enough = SaveData::Coin() >= model->Cost;
    if (UpgradeButton) UpgradeButton->SetInteractable(enough);
    SetShown(UpgradeMask, !enough);
    if (CoinCostText) CoinCostText->SetText(fmt::format("   {0}", model->Cost));
    // Undoes the transparent icon left by a hero at the top level.
    if (CoinImage) CoinImage->SetColor(kWhite);
    if (NoteText) NoteText->SetText(fmt::format("Lv.{0} {1}", level, GetData::GetText("pt902")));
}

void JellyPanel::CheckSelectButton() {
    const bool selected = model && SaveData::JellyType() == model->JellyType.Value();
    // The button should be usable exactly when the hero is not the selected one, so equal values
    // mean it is in the wrong state.
    if (SelectButton && SelectButton->Interactable() == selected) SelectButton->SetInteractable(!selected);
    SetShown(SelectMask, selected);
    SetShown(SelectIcon, selected);
}

// The common end of the three ways to pay: coins, a ticket or a video. It takes no payment itself,
// so call it only once the price is met.
void JellyPanel::PayOneStep() {
    ScreenActions::Report("Buy", fmt::format("Id_{0}", model->JellyType.Value()));
    SendCommand<UpgradeJellyDataCommand>();
}

void JellyPanel::OnUnlockButtonDown() {
    if (!model) return;
    GameManager* game = GameManager::Instance();
    // Tickets go first; a video is offered only when none are left. The step is then paid from the
    // callback, so this branch returns before the ticket and coin code.
    if (model->Cost < 0 && SaveData::Ticket() <= 0) {
        // One video at a time: each watched one is exactly one step.
        if (_videoPlaying) return;
        _videoPlaying = true;
        ScreenActions::PlayRewardedVideo(
            this, kVideoEvent,
            [this] {
                // Both callbacks clear the flag, or a failed video would block the button for as
                // long as the panel lives.
                _videoPlaying = false;
                PayOneStep();
            },
            [this] { _videoPlaying = false; });
        ScreenActions::Click();
        return;
    }
    // One press takes one ticket whatever the number of steps, but the whole price in coins.
    // Without a game manager nothing counts as paid.
    const bool paid = model->Cost < 0 ? game && game->TicketUp(-1) : game && game->CoinUp(-model->Cost);
    if (paid) PayOneStep();
    ScreenActions::Click();
}

void JellyPanel::OnUpgradeButtonDown() {
    GameManager* game = GameManager::Instance();
    // CoinUp stands last because it takes the coins: a hero at the top level is turned away before
    // being charged.
    if (model && model->JellyLevel.Value() < SaveData::kMaxJellyLevel && game && game->CoinUp(-model->Cost)) {
        SendCommand<UpgradeJellyDataCommand>();
        ScreenActions::Report(
            "Upgrade", fmt::format("Id_{0}_Level_{1}", model->JellyType.Value(), model->JellyLevel.Value()));
    }
    ScreenActions::PlaySound("LevelUp");
}

void JellyPanel::OnSelectButtonDown() {
    if (!model) return;
    ScreenActions::Report("Choice", fmt::format("Id_{0}", model->JellyType.Value()));
    SendCommand<SelcetJellyCommand>();
    // Refreshed directly, so the button changes at once without depending on a data event.
    CheckSelectButton();
    ScreenActions::Click();
}

void JellyPanel::OnReturnButtonDown() {
    ScreenActions::Report("Exit", "");
    ScreenActions::Click();
    CloseSelf();
}

void JellyPanel::OnClose() {
    // Nothing else to give back: sprites stay with the screen view's cache, and the stand's
    // camera keeps its target (a camera with a target texture never becomes the main view).
    JellyToggle.clear();
    // The lists are filled by push_back, so leftovers would shift the indexes if OnInit ran again
    // on this object.
    JellyLevelText.clear();
    JellyPropertyText.clear();
    JellyPropertyImage.clear();
}
