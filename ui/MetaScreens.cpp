/*
 * Looks each panel type up under the name UIKit derives from it and registers it only while that
 * name is free, so a replacement screen has to be registered before this runs.
 */
#include "ui/MetaScreens.h"

#include "engine/ui/UIKit.h"
#include "game/core/ScreenRegistry.h"
#include "ui/GMPanel.h"
#include "ui/JellyPanel.h"
#include "ui/ShopPanel.h"
#include "ui/TicketPanel.h"

namespace {

template <typename T>
void RegisterUnlessPresent() {
    if (!ScreenRegistry::Has(engine::UIKit::PanelNameOf(typeid(T)))) ScreenRegistry::Register<T>();
}

}  // namespace

void RegisterMetaScreens() {
    RegisterUnlessPresent<JellyPanel>();
    RegisterUnlessPresent<ShopPanel>();
    RegisterUnlessPresent<TicketPanel>();
    RegisterUnlessPresent<GMPanel>();
}
