#pragma once
// Particle bursts: blood, hits, level-up sparkles and the like. A fixed pool simulated on the
// CPU (gravity, drag, fade, shrink) and drawn as camera-facing soft discs in one instanced
// call. A full pool recycles live particles in turn; nothing allocates after construction.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/GLProgram.h"

namespace engine {

class Camera;

struct BurstSettings {
    int count = 20;
    glm::vec4 colour{1.f};
    glm::vec4 colourEnd{1.f, 1.f, 1.f, 0.f};
    float speed = 4.f;         // initial speed, units per second
    float speedJitter = 0.5f;  // fraction of random variation
    float size = 0.25f;        // world units
    float sizeEnd = 0.05f;
    float life = 0.6f;     // seconds
    float gravity = -9.f;  // along y
    float drag = 1.5f;     // per second
    glm::vec3 direction{0, 1, 0};
    float spread = 1.f;  // 0: along direction only, 1: a full sphere
};

class Particles {
  public:
    explicit Particles(size_t capacity = 20000);
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    void Burst(glm::vec3 position, const BurstSettings& settings);
    // The game's presets; `scale` multiplies count and size.
    void Blood(glm::vec3 position, float scale = 1.f);
    void Hit(glm::vec3 position, float scale = 1.f);
    void LevelUp(glm::vec3 position, float scale = 1.f);

    void Update(float dt);
    size_t Live() const { return _live; }
    size_t Capacity() const { return _pool.size(); }

    int Draw(const Camera& camera);  // one draw call when anything is alive
    void ReleaseGpu();

  private:
    struct Particle {
        glm::vec3 position, velocity;
        glm::vec4 colour, colourEnd;
        float size, sizeEnd, life, age, gravity, drag;
    };
    struct GpuParticle {
        glm::vec4 positionSize;
        glm::vec4 colour;
    };
    float Random01();

    std::vector<Particle> _pool;  // [0, _live) are alive
    size_t _live = 0;
    size_t _recycle = 0;
    uint32_t _seed = 0x9e3779b9u;  // visual only: does not touch the gameplay random source
    std::vector<GpuParticle> _records;
    GLProgram _program;
    GLuint _vao = 0, _quad = 0, _instances = 0;
    bool _gpuFailed = false;
};

}  // namespace engine
