/*
 * Ties the layout's button names to debug actions at initialisation and carries them out on a
 * press. The handlers work through the rest of the game: they send a global event, call or set
 * something on a manager singleton, write the save, open a screen or close the panel. Where a
 * handler needs a singleton and finds none, the press does nothing. The view offset counter is
 * static, so it outlives a closed panel.
 */
#include "ui/GMPanel.h"

#include <algorithm>

#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "framework/platform/PlatformManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/enemies/EnemyEvents.h"
#include "game/player/PlayerManager.h"
#include "game/world/WorldEvents.h"
#include "ui/GuiScript.h"

void GMPanel::OnInit(engine::UIPanelData*) {
    DataAs<GMPanelData>();
    BindHandler("OnButton0", [this] { OnButton0(); });
    BindHandler("OnButton1", [this] { OnButton1(); });
    BindHandler("OnButton2", [this] { OnButton2(); });
    BindHandler("OnButton3", [this] { OnButton3(); });
    BindHandler("OnButton4", [this] { OnButton4(); });
    BindHandler("OnButton5", [this] { OnButton5(); });
    BindHandler("OnButton6", [this] { OnButton6(); });
    BindHandler("OnButton7", [this] { OnButton7(); });
    BindHandler("OnButton8", [this] { OnButton8(); });
    // The two camera buttons share this handler and are told apart by the number the layout
    // passes, 9 or 10.
    BindHandlerInt("OnButton", [this](int i) { OnButton(i); });
    BindHandler("OnButton11", [this] { OnButton11(); });
    BindHandler("OnButton12", [this] { OnButton12(); });
    BindHandler("OnButton13", [this] { OnButton13(); });
    BindHandler("OnButton14", [this] { OnButton14(); });
    // The immediate-mode companion lives and goes with the panel.
    GameObject()->AddComponent<GuiScript>();
}

void GMPanel::OnButton3() {
    engine::TypeEventSystem::Global().Send(NextPlaneEvent{});
}

void GMPanel::OnButton4() {
    // The remainder wraps the choice: the type after the last one is 0 again.
    SaveData::SetJellyType((SaveData::JellyType() + 1) % SaveData::kJellyTypes);
}

void GMPanel::OnButton5() {
    engine::TypeEventSystem::Global().Send(GMCreateEnemy{});
}

void GMPanel::OnButton6() {
    if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance()) platform->Rating();
}

void GMPanel::OnButton7() {
    if (GameManager* game = GameManager::Instance()) game->SetChapterProgressSeconds(kBossProgressSeconds);
}

void GMPanel::OnButton8() {
    GameManager* game = GameManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    if (!game || !player || game->IsLazyTime) return;
    // The table has 80 rows; a hero past level 80 gets the last row's worth, not a read past it.
    const std::int32_t row = std::clamp(player->Level, 0, PlayerManager::kMaxLevel - 1);
    // Grants the full experience listed for the current level. Level 3 reads row 3, while level 80
    // is clamped to row 79.
    player->ExpUp(player->LevelUpExpArray[static_cast<std::size_t>(row)]);
}

void GMPanel::OnButton(int i) {
    // Presses of 9, 9 and 10 send 1, 2 and 0. Another number changes nothing but still sends the
    // current offset again.
    if (i == 10) another = 0;
    if (i == 9) ++another;
    engine::TypeEventSystem::Global().Send(VisionEvent{static_cast<float>(another)});
}

void GMPanel::OnButton11() {
    if (PlayerManager* player = PlayerManager::Instance()) player->NotBeDamage = true;
}

void GMPanel::OnButton12() {
    if (GameManager* game = GameManager::Instance()) game->CoinUp(kCoins);
}

void GMPanel::OnButton13() {
    // Switches test mode on and leaves it on; a second press has no further effect.
    if (GameManager* game = GameManager::Instance()) game->IsTestMode = true;
}

void GMPanel::OnButton14() {
    ScreenRegistry::Open("ChestSkillPanel", engine::UILevel::Common);
}
