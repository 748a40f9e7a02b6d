/*
 * Hands the nine field screens to the registry by type and opens none of them, so it has to run
 * before the first open by name. Unlike RegisterMetaScreens it does not check for an existing
 * entry.
 */
#include "ui/Screens.h"

#include "game/core/ScreenRegistry.h"
#include "ui/BossPanel.h"
#include "ui/CoinPanel.h"
#include "ui/DamageTextPanel.h"
#include "ui/HealthPanel.h"
#include "ui/JoystickPanel.h"
#include "ui/RunInfoPanel.h"
#include "ui/ShadowPanel.h"
#include "ui/StatusBarPanel.h"
#include "ui/WhitePanel.h"

void RegisterScreens() {
    ScreenRegistry::Register<ShadowPanel>();
    ScreenRegistry::Register<DamageTextPanel>();
    ScreenRegistry::Register<HealthPanel>();
    ScreenRegistry::Register<JoystickPanel>();
    ScreenRegistry::Register<CoinPanel>();
    ScreenRegistry::Register<StatusBarPanel>();
    ScreenRegistry::Register<WhitePanel>();
    ScreenRegistry::Register<BossPanel>();
    ScreenRegistry::Register<RunInfoPanel>();
}
