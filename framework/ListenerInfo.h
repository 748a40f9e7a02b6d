#pragma once
// One registration on the named-event hub: who registered (a weak handle: the entry
// is skipped once its owner is gone) and what to call.
#include <any>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quorva {

// (sender, parameter). The host bridge always passes a std::string parameter.
using EventAction = std::function<void(engine::Component* sender, const std::any& param)>;

struct ListenerInfo {
    engine::Ref<engine::Component> owner;
    EventAction action;
};

}  // namespace Quorva
