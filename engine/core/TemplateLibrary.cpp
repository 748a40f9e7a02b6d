/*
 * Keeps template hierarchies in a scene of its own that is not live, and hands out copies of them
 * by name. The scene owns the objects and _byName holds raw pointers to their roots, so Create and
 * Remove change both together.
 */
#include "engine/core/TemplateLibrary.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace engine {

TemplateLibrary::TemplateLibrary() = default;
TemplateLibrary::~TemplateLibrary() = default;

TemplateLibrary& TemplateLibrary::Current() {
    return Runtime::Current().Templates();
}

GameObject* TemplateLibrary::Create(const std::string& name) {
    // Tested before the object is made, so a rejected name leaves nothing behind in the scene.
    if (_byName.count(name)) {
        Log::ErrorHere("{0}--->{1}", name, "name already taken");
        return nullptr;
    }
    GameObject* root = _scene.NewObject(name, nullptr);
    _byName.emplace(name, root);
    return root;
}

GameObject* TemplateLibrary::Get(std::string_view name) const {
    auto it = _byName.find(name);
    if (it == _byName.end()) {
        Log::WarningHere("{0}--->{1}", name, "no such template");
        return nullptr;
    }
    return it->second;
}

bool TemplateLibrary::Has(std::string_view name) const {
    return _byName.find(name) != _byName.end();
}

bool TemplateLibrary::Remove(std::string_view name) {
    auto it = _byName.find(name);
    if (it == _byName.end()) return false;
    GameObject* root = it->second;
    // The root is read before the erase, which invalidates the iterator. With the name gone first,
    // destroy actions run by DestroyDetached no longer find the template.
    _byName.erase(it);
    _scene.DestroyDetached(root);
    return true;
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : _byName) names.push_back(entry.first);
    return names;
}

GameObject* TemplateLibrary::Instantiate(std::string_view name, Transform* parent) const {
    // Does its own lookup instead of calling Get, because an unknown name is logged here as an
    // error, not a warning.
    auto it = _byName.find(name);
    if (it == _byName.end()) {
        Log::ErrorHere("{0}--->{1}", name, "no such template");
        return nullptr;
    }
    return engine::Instantiate(*it->second, parent);
}

GameObject* TemplateLibrary::Instantiate(std::string_view name, glm::vec3 position, glm::quat rotation,
                                         Transform* parent) const {
    auto it = _byName.find(name);
    if (it == _byName.end()) {
        Log::ErrorHere("{0}--->{1}", name, "no such template");
        return nullptr;
    }
    return engine::Instantiate(*it->second, position, rotation, parent);
}

}  // namespace engine
