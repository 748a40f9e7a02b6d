#include "engine/events/TypeEventSystem.h"

namespace engine {

TypeEventSystem& TypeEventSystem::Global() {
    static auto* bus = new TypeEventSystem();  // kept to process exit: handlers may outlive statics
    return *bus;
}

}  // namespace engine
