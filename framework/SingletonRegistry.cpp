#include "framework/SingletonRegistry.h"

namespace Quorva {

std::vector<SingletonRegistry::Reset>& SingletonRegistry::Resets() {
    static std::vector<Reset> resets;
    return resets;
}

void SingletonRegistry::Track(Reset clearDestroy) {
    Resets().push_back(clearDestroy);
}

void SingletonRegistry::ClearDestroyAll() {
    // A copy: a ClearDestroy may touch a type for the first time.
    const std::vector<Reset> resets = Resets();
    for (Reset reset : resets) reset();
}

}  // namespace Quorva
