#pragma once
// Templates by name: GameObject hierarchies that live outside the running scene
// (never awoken, never updated) and are copied into it with Instantiate. game/scene
// builds them in code at start-up; the game instantiates them by name.
//     auto* enemy = engine::TemplateLibrary::Current().Create("Enemy");
//     enemy->AddComponent<EnemyController>()->speed = 3;
//     engine::GameObject::Create("Mesh", enemy->Transform());
//     auto* copy = engine::TemplateLibrary::Current().Instantiate("Enemy", pos, rot);
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class Transform;

class TemplateLibrary {
  public:
    TemplateLibrary();
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // The library of the current runtime.
    static TemplateLibrary& Current();

    // A new empty template named `name`. A name already taken logs an error and
    // returns null.
    GameObject* Create(const std::string& name);
    // Null (and a warning) when there is no such template.
    GameObject* Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    // Frees the template; copies made from it are not affected.
    bool Remove(std::string_view name);
    std::vector<std::string> Names() const;

    // Instantiate the named template into the running scene; null (and an error
    // logged) when the name is unknown.
    GameObject* Instantiate(std::string_view name, Transform* parent = nullptr) const;
    GameObject* Instantiate(std::string_view name, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr) const;

  private:
    Scene _scene{false};
    std::map<std::string, GameObject*, std::less<>> _byName;
};

}  // namespace engine
