/*
 * Adds the five screens to the registry by type, leaving alone a panel name that is already there.
 */
#include "ui/HallScreens.h"

#include "engine/ui/UIKit.h"
#include "game/core/ScreenRegistry.h"
#include "ui/DefeatPanel.h"
#include "ui/PausePanel.h"
#include "ui/ResurrectPanel.h"
#include "ui/StartPanel.h"
#include "ui/VictoryPanel.h"

namespace {

template <typename T>
void RegisterUnlessPresent() {
    // The name is derived from the panel's type, so no string has to be kept in step with the
    // class.
    if (!ScreenRegistry::Has(engine::UIKit::PanelNameOf(typeid(T)))) ScreenRegistry::Register<T>();
}

}  // namespace

void RegisterHallScreens() {
    RegisterUnlessPresent<StartPanel>();
    RegisterUnlessPresent<PausePanel>();
    RegisterUnlessPresent<ResurrectPanel>();
    RegisterUnlessPresent<VictoryPanel>();
    RegisterUnlessPresent<DefeatPanel>();
}
