#pragma once
// The scene's light: one directional sun, a sky/ground ambient and distance fog. The GLSL
// that applies it is shared by every lit shader.
#include <glm/glm.hpp>

namespace engine {

struct Lighting {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.4f, -1.f, 0.35f));  // the way the light travels
    glm::vec3 sunColour{1.0f, 0.96f, 0.88f};
    glm::vec3 skyAmbient{0.55f, 0.62f, 0.75f};
    glm::vec3 groundAmbient{0.32f, 0.28f, 0.25f};
    glm::vec3 fogColour{0.62f, 0.78f, 0.9f};
    float fogStart = 40.f, fogEnd = 120.f;
    float shadowStrength = 0.45f;  // darkness of the blob shadows

    // The GLSL function `vec3 Lit(vec3 albedo, vec3 normal, vec3 world)` and its uniforms.
    static const char* kShaderCode;
};

}  // namespace engine
