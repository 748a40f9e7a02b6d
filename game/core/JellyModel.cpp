/*
 * Computes the hero-table row and resets the model.
 */
#include "game/core/JellyModel.h"

#include <algorithm>

std::int32_t JellyModel::Index() const {
    // Type 2, level 3: row 25.
    return std::max(JellyLevel.Value(), 0) + JellyType.Value() * IntervalToStepType;
}

void JellyModel::OnInit() {
    Cost = 100;
    JellyType.SetValueWithoutEvent(0);
    JellyLevel.SetValueWithoutEvent(0);
}
