/*
 * Holds the GLSL text that shades a surface point with sun, ambient, rim light and fog.
 */
#include "engine/render/Lighting.h"

namespace engine {

// uSunDir must be unit length. With uFog (40, 120), a point 80 away is half fog; the 0.001 floor
// avoids dividing by zero.
const char* Lighting::kShaderCode = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform vec3 uCameraPos;
vec3 Lit(vec3 albedo, vec3 n, vec3 world) {
    n = normalize(n);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPos - world);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.25;
    vec3 c = albedo * (ambient + uSunColour * sun) + rim * uSkyAmbient;
    float fog = clamp((distance(world, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(c, uFogColour, fog);
}
)";

}  // namespace engine
