/*
 * Puts the hero type to 0 at initialisation.
 */
#include "game/core/PlayerModel.h"

void PlayerModel::OnInit() {
    mPlayerType = 0;
}
