#pragma once
// Draws a mesh of the renderer at its object's transform every frame, with an optional blob
// shadow under it. Does nothing headless beyond queueing (the renderer drops the queue).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    MeshId mesh = Renderer::kBox;
    glm::vec4 colour{1.f};
    float shadowRadius = 0.f;      // 0: no shadow
    Renderer* renderer = nullptr;  // Renderer::Main() when none is set

    void LateUpdate() override;
};

}  // namespace engine
