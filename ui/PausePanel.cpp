/*
 * Runs the pause overlay, with the active state of the "Black" object as the one record of being
 * paused: Paused and the button handlers read it there and no separate flag exists. Pausing shows
 * it, clears CanContinue, tells the game manager and then refills the skill slots through
 * UpdataView and ShowSkill. Continuing hides it and sets CanContinue again, but leaves the clock
 * stopped. Giving up is the one path here that calls ContinueGame, just before it ends the run.
 */
#include "ui/PausePanel.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/data/GetData.h"
#include "game/player/PlayerManager.h"

namespace {

// Slot i of the lists is control number kControlOf[i]: actives first, then passives.
constexpr std::array<int, PausePanel::kSlots> kControlOf = {0, 2, 4, 6, 1, 3, 5, 7};

}  // namespace

void PausePanel::OnInit(engine::UIPanelData*) {
    DataAs<PausePanelData>();
    if (auto* text = Find<engine::Text>("ContinueText")) text->SetText(GetData::GetText("pt1200"));
    if (auto* text = Find<engine::Text>("GiveUpText")) text->SetText(GetData::GetText("pt1201"));
    // Slot numbers differ from control numbers: slot 1, the second active skill, binds SkillIcon2
    // and SkillText2, while slot 4, the first passive one, binds SkillIcon1 and SkillText1. A
    // control the layout lacks stays null, and ShowSkill checks for that.
    for (int i = 0; i < kSlots; ++i) {
        const int n = kControlOf[static_cast<std::size_t>(i)];
        SkillImage[static_cast<std::size_t>(i)] = Find<engine::Image>(fmt::format("SkillIcon{0}", n));
        SkillText[static_cast<std::size_t>(i)] = Find<engine::Text>(fmt::format("SkillText{0}", n));
    }
    if (auto* pause = Find<engine::Button>("PauseButton"))
        pause->OnClick.AddListener([this] { OnPauseButtonDown(); });
    if (auto* resume = Find<engine::Button>("ContinueButton"))
        resume->OnClick.AddListener([this] { OnContinueButtonDown(); });
    if (auto* giveUp = Find<engine::Button>("GiveUpButton"))
        giveUp->OnClick.AddListener([this] { OnGiveUpButtonDown(); });
}

bool PausePanel::Paused() const {
    engine::GameObject* black = FindObject("Black");
    return black && black->ActiveSelf();
}

void PausePanel::OnPauseButtonDown() {
    if (engine::GameObject* black = FindObject("Black"); black && !black->ActiveSelf())
        black->SetActive(true);
    if (PlayerManager* player = PlayerManager::Instance()) player->CanContinue = false;
    if (GameManager* game = GameManager::Instance()) game->OnPauseButtonDown();
    UpdataView();
}

void PausePanel::UpdataView() {
    // The skill manager's lists, as they are now (skills are taken and levelled during the run).
    const std::vector<HudSkill>& ActiveSkill = HudSkills::ActiveSkill();
    const std::vector<HudSkill>& PassiveSkill = HudSkills::PassiveSkill();
    // Entries past the fourth of a kind are not shown, and slots without an entry keep the text
    // they had. Passive entry k lands in slot k + 4, so passive 2 fills slot 6.
    for (std::size_t k = 0; k < ActiveSkill.size() && k < kSlotsPerKind; ++k)
        ShowSkill(static_cast<int>(k), ActiveSkill[k]);
    for (std::size_t k = 0; k < PassiveSkill.size() && k < kSlotsPerKind; ++k)
        ShowSkill(static_cast<int>(k) + kSlotsPerKind, PassiveSkill[k]);
}

void PausePanel::ShowSkill(int slot, const HudSkill& skill) {
    engine::Text* text = SkillText[static_cast<std::size_t>(slot)];
    if (!text) return;
    const auto& rows = GetData::Data().SkillsData;
    const int row = GetData::SkillRowIndex(skill.type, skill.level);
    // The level is tested as well as the row, because an index inside the table does not prove
    // that the level fits the rows of its type. On a mismatch the slot keeps what it showed
    // before.
    if (skill.level < 0 || skill.level >= GetData::kSkillRowsPerType || row < 0 ||
        static_cast<std::size_t>(row) >= rows.size()) {
        engine::Log::WarningHere("{0}--->{1}", skill.type, "no skill row at this level");
        return;
    }
    const SkillData& data = rows[static_cast<std::size_t>(row)];
    engine::Image* icon = SkillImage[static_cast<std::size_t>(slot)];
    // Has to come before SetText: the leading space that marks an unused slot is gone once the
    // text is written, and the icon would then never be set.
    if (icon && text->GetText().starts_with(' ')) icon->SetSprite(skill.sprite);
    // Levels count from 0 in the lists and from 1 on screen, so level 2 reads "Lv.3".
    text->SetText(fmt::format("{0}\nLv.{1}\n{2}{3}{4}", GetData::GetText(data.SkillName), skill.level + 1,
                              white, GetData::GetText(data.SkillDescription), end));
}

void PausePanel::OnContinueButtonDown() {
    if (engine::GameObject* black = FindObject("Black"); black && black->ActiveSelf())
        black->SetActive(false);
    if (PlayerManager* player = PlayerManager::Instance()) player->CanContinue = true;
}

void PausePanel::OnGiveUpButtonDown() {
    // Only from the pause overlay; the run ends as a defeat, with a defeat's rewards (the hero
    // takes no more damage once the run has ended, so no revive is offered).
    engine::GameObject* black = FindObject("Black");
    if (!black || !black->ActiveSelf()) return;
    black->SetActive(false);
    GameManager* game = GameManager::Instance();
    if (!game || game->endingMode != EndingMode::Null) return;
    game->ContinueGame();
    game->GameOver(EndingMode::Defeat);
}
