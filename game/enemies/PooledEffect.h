#pragma once
// A short-lived effect (the enemies' blood splash) that goes back to the object pool under its
// sign when its time is up, instead of being destroyed: deaths come in hundreds (a bomb clears
// the field), and a pooled effect costs no allocation.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class PooledEffect : public engine::Component {
  public:
    PooledEffect() = default;
    PooledEffect(const PooledEffect& other) = default;

    // Shows a copy of `templ` at `position` (from the pool under `sign` when one waits there) for
    // `seconds` of game time, under `parent`. Null when there is no template.
    static engine::GameObject* Show(const engine::GameObject* templ, std::string_view sign,
                                    glm::vec3 position, float seconds, engine::Transform* parent = nullptr);

    std::string Sign;
    float LifeLeft = 0.0f;

    void Update() override;
};
