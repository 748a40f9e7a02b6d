/*
 * Registers five skill choice screens with ScreenRegistry, checking each panel name first so that
 * an entry already there stays.
 */
#include "ui/SkillScreens.h"

#include "engine/ui/UIKit.h"
#include "game/core/ScreenRegistry.h"
#include "ui/AnotherSkillPanel.h"
#include "ui/ChestSkillPanel.h"
#include "ui/FirstSkillPanel.h"
#include "ui/LevelUpPanel.h"
#include "ui/SkillPanel.h"

namespace {

template <typename T>
void RegisterUnlessPresent() {
    // The name is derived from T, so none is spelled out here.
    if (!ScreenRegistry::Has(engine::UIKit::PanelNameOf(typeid(T)))) ScreenRegistry::Register<T>();
}

}  // namespace

void RegisterSkillScreens() {
    RegisterUnlessPresent<SkillPanel>();
    RegisterUnlessPresent<LevelUpPanel>();
    RegisterUnlessPresent<FirstSkillPanel>();
    RegisterUnlessPresent<AnotherSkillPanel>();
    RegisterUnlessPresent<ChestSkillPanel>();
}
