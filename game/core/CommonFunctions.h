#pragma once
// Small helpers shared by effects.
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class CommonFunctions {
  public:
    // Scales an effect: the object itself, if it carries a particle system, and each direct
    // child that carries one get their local scale multiplied by `scale` on all three axes.
    // `ParticleSystem` is the component type that plays particles in the scene.
    template <class ParticleSystem>
    static void SetParticleSize(engine::GameObject* effect, float scale) {
        if (!effect) return;
        if (effect->GetComponent<ParticleSystem>()) Scale(effect, scale);
        engine::Transform* root = effect->Transform();
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            engine::GameObject* child = root->GetChild(i)->GameObject();
            if (child->GetComponent<ParticleSystem>()) Scale(child, scale);
        }
    }

  private:
    static void Scale(engine::GameObject* object, float scale);
};
