/*
 * Simulates short-lived particles on the CPU and draws them as camera-facing discs. The presets
 * fill a BurstSettings and hand it to Burst, which claims slots in a fixed pool; Update ages and
 * moves the live range, and Draw turns that range into per-instance records for one instanced
 * call. GPU objects are made on the first Draw that has something to show, so bursts and updates
 * work without GL. ReleaseGpu has to run while the GL context still exists.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace engine {

namespace {
// Each corner is pushed from the centre along the camera's right and up axes, so size is the
// disc's radius, not its width.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColour;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
    vCorner = aCorner;
    vColour = iColour;
    vec3 p = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 oColour;
void main() {
    float d = length(vCorner);
    if (d > 1.0) discard;
    oColour = vec4(vColour.rgb, vColour.a * (1.0 - smoothstep(0.5, 1.0, d)));
}
)";
}  // namespace

// The floor of 16 keeps the modulo in Burst away from zero, and sizing the records once lets Draw
// fill them without allocating.
Particles::Particles(size_t capacity) : _pool(std::max<size_t>(capacity, 16)) {
    _records.resize(_pool.size());
}

Particles::~Particles() {
    ReleaseGpu();
}

// Xorshift: a non-zero seed never becomes zero. The top 24 bits fit a float exactly, so the result
// lies in [0, 1) and cannot round up to 1.
float Particles::Random01() {
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    return float(_seed >> 8) / float(1 << 24);
}

void Particles::Burst(glm::vec3 position, const BurstSettings& s) {
    glm::vec3 dir = glm::length(s.direction) > 0 ? glm::normalize(s.direction) : glm::vec3(0, 1, 0);
    for (int i = 0; i < s.count; ++i) {
        Particle* slot;
        if (_live < _pool.size()) {
            slot = &_pool[_live++];
        } else {
            // Full: particles are recycled in turn, so an overloaded frame costs O(1) per particle.
            slot = &_pool[_recycle];
            _recycle = (_recycle + 1) % _pool.size();
        }
        // A random direction in the cone around `dir` that `spread` opens.
        glm::vec3 random(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
        // Normalising a vector this short would be unstable, so the burst direction stands in.
        if (glm::length(random) < 1e-3f) random = dir;
        // With spread 0.5 and a random direction opposite to dir the mix is zero; the small offset
        // keeps normalize from dividing by zero.
        glm::vec3 v =
            glm::normalize(glm::mix(dir, glm::normalize(random), std::clamp(s.spread, 0.f, 1.f)) + 1e-4f);
        float speed = s.speed * (1.f + s.speedJitter * (Random01() * 2 - 1));
        Particle& p = *slot;
        p.position = position;
        p.velocity = v * speed;
        p.colour = s.colour;
        p.colourEnd = s.colourEnd;
        p.size = s.size * (0.7f + 0.6f * Random01());
        p.sizeEnd = s.sizeEnd;
        // The minimum life keeps the division by life in Draw away from zero.
        p.life = std::max(0.05f, s.life * (0.75f + 0.5f * Random01()));
        p.age = 0;
        p.gravity = s.gravity;
        p.drag = s.drag;
    }
}

void Particles::Blood(glm::vec3 position, float scale) {
    BurstSettings s;
    s.count = int(24 * scale);
    s.colour = {0.75f, 0.05f, 0.08f, 1.f};
    s.colourEnd = {0.35f, 0.0f, 0.02f, 0.f};
    s.speed = 4.5f;
    s.size = 0.22f * scale;
    s.life = 0.55f;
    s.gravity = -14.f;
    s.spread = 0.8f;
    Burst(position + glm::vec3(0, 0.8f, 0), s);
}

// High drag stops the sparks quickly: at 60 steps a second each step keeps 1 - 6/60 = 0.9 of the
// speed.
void Particles::Hit(glm::vec3 position, float scale) {
    BurstSettings s;
    s.count = int(10 * scale);
    s.colour = {1.f, 0.95f, 0.6f, 1.f};
    s.colourEnd = {1.f, 0.5f, 0.1f, 0.f};
    s.speed = 6.f;
    s.size = 0.16f * scale;
    s.sizeEnd = 0.02f;
    s.life = 0.25f;
    s.gravity = 0.f;
    s.drag = 6.f;
    Burst(position + glm::vec3(0, 0.8f, 0), s);
}

// Positive gravity pulls upwards here, so the sparkles keep rising while drag slows them.
void Particles::LevelUp(glm::vec3 position, float scale) {
    BurstSettings s;
    s.count = int(60 * scale);
    s.colour = {1.f, 0.9f, 0.35f, 1.f};
    s.colourEnd = {0.5f, 0.8f, 1.f, 0.f};
    s.speed = 5.f;
    s.size = 0.2f * scale;
    s.life = 1.1f;
    s.gravity = 2.f;
    s.drag = 2.f;
    s.direction = {0, 1, 0};
    s.spread = 0.6f;
    Burst(position, s);
}

void Particles::Update(float dt) {
    if (dt <= 0) return;
    for (size_t i = 0; i < _live;) {
        Particle& p = _pool[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The particle moved in from the end has not been updated yet, so i stays put.
            p = _pool[--_live];  // swap-remove keeps the live range dense
            continue;
        }
        p.velocity.y += p.gravity * dt;
        // Without the clamp a long step would reverse the motion: drag 6 and dt 0.25 give a factor
        // of -0.5.
        p.velocity *= std::max(0.f, 1.f - p.drag * dt);
        p.position += p.velocity * dt;
        if (p.position.y < 0.02f) {
            p.position.y = 0.02f;
            p.velocity *= 0.3f;
        }
        ++i;
    }
}

int Particles::Draw(const Camera& camera) {
    if (_live == 0 || _gpuFailed) return 0;
    if (!_vao) {
        // A failed build is remembered, so it is not retried each frame.
        if (!_program.Build("particles", kVertex, kFragment)) {
            _gpuFailed = true;
            return 0;
        }
        glGenVertexArrays(1, &_vao);
        glBindVertexArray(_vao);
        glGenBuffers(1, &_quad);
        glBindBuffer(GL_ARRAY_BUFFER, _quad);
        const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &_instances);
        glBindBuffer(GL_ARRAY_BUFFER, _instances);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_pool.size() * sizeof(GpuParticle)), nullptr,
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(GpuParticle), nullptr);
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GpuParticle),
                              reinterpret_cast<void*>(sizeof(glm::vec4)));
        glVertexAttribDivisor(2, 1);
    }
    for (size_t i = 0; i < _live; ++i) {
        const Particle& p = _pool[i];
        // Update removes particles at age >= life, so k stays below 1.
        float k = p.age / p.life;
        _records[i].positionSize = glm::vec4(p.position, glm::mix(p.size, p.sizeEnd, k));
        _records[i].colour = glm::mix(p.colour, p.colourEnd, k);
    }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    // Giving the buffer new storage first spares the driver waiting for a frame that still reads
    // the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_pool.size() * sizeof(GpuParticle)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_live * sizeof(GpuParticle)), _records.data());
    _program.Use();
    _program.Set("uViewProj", camera.ViewProjection());
    _program.Set("uRight", camera.Right());
    _program.Set("uUp", camera.Up());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(_live));
    glBindVertexArray(0);
    return 1;
}

void Particles::ReleaseGpu() {
    if (_instances) glDeleteBuffers(1, &_instances);
    if (_quad) glDeleteBuffers(1, &_quad);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    // Zeroed handles are skipped by a second call and make the next Draw build everything again.
    _vao = _quad = _instances = 0;
    _program.Release();
}

}  // namespace engine
