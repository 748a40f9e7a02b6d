/*
 * Raises the saved level first, then brings the stand, the model and the price in line with what
 * was stored.
 */
#include "game/player/UpgradeJellyDataCommand.h"

#include "engine/log/Log.h"
#include "framework/AudioManager.h"
#include "game/core/JellyDataUpEvent.h"
#include "game/core/JellyModel.h"
#include "game/core/SaveData.h"
#include "game/player/Jelly.h"
#include "game/player/ToggleJellyCommand.h"

void UpgradeJellyDataCommand::OnExecute() {
    JellyModel* model = GetModel<JellyModel>();
    if (!model) return;
    const std::int32_t type = model->JellyType.Value();
    SaveData::JellyLevelUp(type);
    Jelly* jelly = model->jelly.get();
    // An empty stand only skips the reload; the save and the model still advance.
    if (jelly) jelly->SetJelly();
    // The stored level, negative while locked: the price row reads it raised to 0.
    const std::int32_t level = SaveData::JellyLevel()[static_cast<std::size_t>(type)];
    // Taken from the save, not counted up here, so a hero already at 10 stays at 10.
    model->JellyLevel.SetValue(level);
    model->Cost = ToggleJellyCommand::CostOfRow(model->Index());
    SendEvent(JellyDataUpEvent{});
    // A locked hero going from -2 to -1 stays silent, and so does a step from 1 to 2.
    if (model->JellyLevel.Value() == 1)
        if (Quorva::AudioManager* audio = Quorva::AudioManager::Instance())
            audio->PlayEffect("Purchase", 1.0f);
}
