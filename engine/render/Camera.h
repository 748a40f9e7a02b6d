#pragma once
// A perspective camera as pure math: view and projection matrices, world <-> screen
// projection and screen rays. It needs no window, so the game's camera code and its
// on-screen checks run the same headless.
//
// Screen points are pixels of the game's screen (the letterboxed viewport) with the origin
// at the bottom-left and y up; the z of WorldToScreenPoint is the distance in front of the
// camera (negative behind it).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length

    glm::vec3 At(float distance) const { return origin + direction * distance; }
    // Distance along the ray to the horizontal plane y = height; false when parallel or behind.
    bool HitPlaneY(float height, float& distance) const;
};

class Camera {
  public:
    Camera();

    glm::vec3 Position() const { return _position; }
    void SetPosition(glm::vec3 position) {
        _position = position;
        _viewProjectionKnown = false;
    }
    void SetRotation(glm::quat rotation) {
        _rotation = glm::normalize(rotation);
        _viewProjectionKnown = false;
    }
    // Turns the camera to look at a point (y up).
    void LookAt(glm::vec3 target, glm::vec3 up = glm::vec3(0, 1, 0));
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    // Vertical field of view in degrees.
    void SetFieldOfView(float degrees) {
        _fov = degrees;
        _viewProjectionKnown = false;
    }

    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }
    void SetScreenSize(int width, int height);
    float Aspect() const { return float(_width) / float(_height); }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    // Kept until the camera changes: the HUD projects sixty damage numbers a frame through it.
    glm::mat4 ViewProjection() const;

    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // Viewport coordinates: 0..1 across the screen, z as above.
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;
    // The point on the ground plane y = height under a screen point; false if the ray misses.
    bool ScreenPointToGround(glm::vec2 screen, float height, glm::vec3& out) const;

    // Whether a sphere touches the view volume.
    bool SphereVisible(glm::vec3 centre, float radius) const;
    // The six planes (x, y, z normal pointing inside, w distance) of a view-projection matrix.
    static void FrustumPlanes(const glm::mat4& viewProjection, glm::vec4 planes[6]);

  private:
    glm::vec3 _position{0.f, 15.f, -11.43f};
    glm::quat _rotation{1, 0, 0, 0};
    float _fov = 60.f;
    float _near = 0.3f, _far = 300.f;
    int _width = 540, _height = 960;
    mutable glm::mat4 _viewProjection{1.0f};
    mutable bool _viewProjectionKnown = false;
};

}  // namespace engine
