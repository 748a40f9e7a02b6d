/*
 * Sends the stand its new hero first, then copies that hero's type, level and price into
 * JellyModel and announces the change.
 */
#include "game/player/ToggleJellyCommand.h"

#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "game/core/JellyDataUpEvent.h"
#include "game/core/JellyModel.h"
#include "game/data/GetData.h"
#include "game/player/BasementJellyUpEvent.h"
#include "game/player/Jelly.h"

std::int32_t ToggleJellyCommand::CostOfRow(std::int32_t row) {
    const auto& rows = GetData::Data().JellyData;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
        engine::Log::ErrorHere("no hero row {0}", row);
        return 0;
    }
    return rows[static_cast<std::size_t>(row)].CoinCost;
}

void ToggleJellyCommand::OnExecute() {
    // Must come before model->jelly is read below, which is meant to be the hero this event put on
    // the stand.
    engine::TypeEventSystem::Global().Send(BasementJellyUpEvent{i});
    JellyModel* model = GetModel<JellyModel>();
    Jelly* jelly = model ? model->jelly.get() : nullptr;
    if (!jelly) {
        // Leaving here keeps the model's previous type, level and price, and no JellyDataUpEvent
        // goes out.
        engine::Log::WarningHere("no hero on the stand");
        return;
    }
    model->JellyType.SetValue(static_cast<std::int32_t>(jelly->JellyType));
    model->JellyLevel.SetValue(jelly->Level());
    // Index() is asked after type and level are set, so the price belongs to the new hero.
    model->Cost = CostOfRow(model->Index());
    SendEvent(JellyDataUpEvent{});
}
