#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

bool Ray::HitPlaneY(float height, float& distance) const {
    if (std::abs(direction.y) < 1e-6f) return false;
    distance = (height - origin.y) / direction.y;
    return distance >= 0;
}

// The world is left-handed like the scene it was laid out in: y up, the camera looks along
// its local +z and +x is to its right, so world +x shows on the right of the screen when the
// camera faces +z. Meshes built counter-clockwise therefore show clockwise (see GL state).
Camera::Camera() {
    LookAt(glm::vec3(0.f));
}

void Camera::LookAt(glm::vec3 target, glm::vec3 up) {
    glm::vec3 forward = target - _position;
    if (glm::length(forward) < 1e-6f) return;
    forward = glm::normalize(forward);
    if (std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH maps local +z to the direction.
    _rotation = glm::quatLookAtLH(forward, up);
    _viewProjectionKnown = false;
}

glm::vec3 Camera::Forward() const {
    return _rotation * glm::vec3(0, 0, 1);
}
glm::vec3 Camera::Right() const {
    return _rotation * glm::vec3(1, 0, 0);
}
glm::vec3 Camera::Up() const {
    return _rotation * glm::vec3(0, 1, 0);
}

void Camera::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;  // a minimised window keeps the last usable size
    _width = width;
    _height = height;
    _viewProjectionKnown = false;
}

glm::mat4 Camera::ViewProjection() const {
    if (!_viewProjectionKnown) {
        _viewProjection = ProjectionMatrix() * ViewMatrix();
        _viewProjectionKnown = true;
    }
    return _viewProjection;
}

glm::mat4 Camera::ViewMatrix() const {
    return glm::lookAtLH(_position, _position + Forward(), Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(_fov), Aspect(), _near, _far);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.f);
    float depth = glm::dot(world - _position, Forward());
    if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, depth};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * float(_width), v.y * float(_height), v.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    glm::vec2 ndc(screen.x / float(_width) * 2.f - 1.f, screen.y / float(_height) * 2.f - 1.f);
    float tanHalf = std::tan(glm::radians(_fov) * 0.5f);
    glm::vec3 dir = Forward() + Right() * (ndc.x * tanHalf * Aspect()) + Up() * (ndc.y * tanHalf);
    Ray ray;
    ray.origin = _position;
    ray.direction = glm::normalize(dir);
    return ray;
}

bool Camera::ScreenPointToGround(glm::vec2 screen, float height, glm::vec3& out) const {
    Ray ray = ScreenPointToRay(screen);
    float d = 0;
    if (!ray.HitPlaneY(height, d)) return false;
    out = ray.At(d);
    return true;
}

void Camera::FrustumPlanes(const glm::mat4& m, glm::vec4 planes[6]) {
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    planes[0] = row[3] + row[0];  // left
    planes[1] = row[3] - row[0];  // right
    planes[2] = row[3] + row[1];  // bottom
    planes[3] = row[3] - row[1];  // top
    planes[4] = row[3] + row[2];  // near
    planes[5] = row[3] - row[2];  // far
    for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}

bool Camera::SphereVisible(glm::vec3 centre, float radius) const {
    glm::vec4 planes[6];
    FrustumPlanes(ViewProjection(), planes);
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace engine
