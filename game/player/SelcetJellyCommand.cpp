/*
 * Stores the hero type held in JellyModel; without a model nothing is saved.
 */
#include "game/player/SelcetJellyCommand.h"

#include "game/core/JellyModel.h"
#include "game/core/SaveData.h"

void SelcetJellyCommand::OnExecute() {
    if (JellyModel* model = GetModel<JellyModel>()) SaveData::SetJellyType(model->JellyType.Value());
}
