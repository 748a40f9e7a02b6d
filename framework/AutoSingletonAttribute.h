#pragma once
// How a singleton type is created when its Instance is read and none exists.
// A type declares it with a static member function, which derived types inherit:
//     static std::optional<AutoSingletonAttribute> SingletonAttribute() { return AutoSingletonAttribute{true,
//     ""}; }
#include <string>

namespace Quorva {

struct AutoSingletonAttribute {
    // Create an instance on demand.
    bool autoCreate = false;
    // Name of a scene-object template (engine::TemplateLibrary) to copy; empty: a bare object.
    std::string resPath;
};

}  // namespace Quorva
