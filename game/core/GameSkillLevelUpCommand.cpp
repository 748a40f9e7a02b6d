/*
 * Checks the upgrade number, raises its level in the model, then announces it.
 */
#include "game/core/GameSkillLevelUpCommand.h"

#include "engine/log/Log.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSkillModel.h"

void GameSkillLevelUpCommand::OnExecute() {
    if (i < 0 || i >= GameSkillModel::kUpgrades) {
        engine::Log::ErrorHere("no hall upgrade {0}", i);
        return;
    }
    GameSkillModel* model = GetModel<GameSkillModel>();
    if (!model) return;
    auto& upgradeLevel = model->level[static_cast<std::size_t>(i)];
    // The model's handler runs inside SetValue, before the event goes out.
    upgradeLevel.SetValue(upgradeLevel.Value() + 1);
    SendEvent(GameSkillLevelUpEvent{});
}
