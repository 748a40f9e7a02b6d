/*
 * Registers the three models that commands and screens fetch from the container.
 */
#include "game/core/Globbit.h"

#include "game/core/GameSkillModel.h"
#include "game/core/JellyModel.h"
#include "game/core/PlayerModel.h"

void Globbit::Init() {
    RegisterModel<JellyModel>();
    RegisterModel<PlayerModel>();
    RegisterModel<GameSkillModel>();
}
