/*
 * Keeps a table of animated instances addressed by generation-checked handles, advances their clip
 * clocks and draws them with GPU instancing. Update moves the clocks; Prepare reads followed
 * transforms, turns clocks into palette rows, culls, and writes records grouped by mesh; Upload
 * copies those records to the instance buffer, where Draw and DrawShadows read them. The per-mesh
 * counts and offsets left by Prepare tie these steps together, so Prepare must come first in a
 * frame. GL objects are built on first use from the shared bake and dropped when another bake is
 * loaded.
 */
#include "engine/render/CrowdRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"

namespace engine {

namespace {

// A handle packs the slot's generation into the upper 12 bits and its one-based index into the
// lower 20. Slot 4 (index 5) at generation 2 becomes (2 << 20) | 5 = 2097157. Index 0 is never
// given out, which keeps the value 0 free for "none".
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

// Locations 4 to 8 mirror the five vec4s of GpuInstance in order, so a change to either needs the
// other. A bone takes three texels in a palette row, so bone 4 sits at x = 12 to 14; the texels
// hold matrix rows while mat4() takes columns, hence the transpose. An override bone replaces the
// vertex's own, which puts an entire attachment mesh on one bone. The second clip is fetched only
// while its weight is above 0.
const char* kCrowdVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in uint aBone;
layout(location = 4) in vec4 iPoseYaw;   // position, yaw (radians)
layout(location = 5) in vec4 iMisc;      // scale, bone override (-1 none), weight of B, unused
layout(location = 6) in vec4 iAnimA;     // row A0, row A1, fraction A, row B0
layout(location = 7) in vec4 iAnimB;     // row B1, fraction B
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProj;
uniform sampler2D uPalette;
uniform vec3 uTint;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColour;
mat4 Bone(int row, int bone) {
    vec4 r0 = texelFetch(uPalette, ivec2(bone * 3 + 0, row), 0);
    vec4 r1 = texelFetch(uPalette, ivec2(bone * 3 + 1, row), 0);
    vec4 r2 = texelFetch(uPalette, ivec2(bone * 3 + 2, row), 0);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
// GLSL has no mix() for matrices; frames are close enough for a linear blend.
mat4 Blend(mat4 a, mat4 b, float t) { return a * (1.0 - t) + b * t; }
void main() {
    int bone = iMisc.y >= 0.0 ? int(iMisc.y + 0.5) : int(aBone);
    mat4 a = Blend(Bone(int(iAnimA.x), bone), Bone(int(iAnimA.y), bone), iAnimA.z);
    mat4 skin = a;
    if (iMisc.z > 0.0) {
        mat4 b = Blend(Bone(int(iAnimA.w), bone), Bone(int(iAnimB.x), bone), iAnimB.y);
        skin = Blend(a, b, iMisc.z);
    }
    vec3 local = (skin * vec4(aPosition, 1.0)).xyz * iMisc.x;
    vec3 n = mat3(skin) * aNormal;
    float c = cos(iPoseYaw.w), s = sin(iPoseYaw.w);
    // Yaw about y in the left-handed world: +z turns towards +x for a positive angle.
    mat3 yaw = mat3(c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c);
    vec3 world = yaw * local + iPoseYaw.xyz;
    vWorld = world;
    vNormal = yaw * n;
    vColour = vec4(mix(aColour.rgb * uTint, iTint.rgb, iTint.a), aColour.a);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kCrowdFragmentHead = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColour;
out vec4 oColour;
)";
// Lit comes from Lighting::kShaderCode, which EnsureGpu inserts between the head and this part.
const char* kCrowdFragmentMain = R"(
void main() { oColour = vec4(Lit(vColour.rgb, vNormal, vWorld), 1.0); }
)";

// A soft dark disc under every body (attachments are skipped).
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 4) in vec4 iPoseYaw;
layout(location = 5) in vec4 iMisc;
uniform mat4 uViewProj;
uniform float uRadius;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    float r = iMisc.y >= 0.0 ? 0.0 : uRadius * iMisc.x;
    vec3 p = vec3(iPoseYaw.x + aCorner.x * r, 0.02, iPoseYaw.z + aCorner.y * r);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";
// Full strength out to 0.4 of the radius, half at 0.7 and nothing from 1.0 on, so the quad's
// corners (distance about 1.41) stay invisible.
const char* kShadowFragment = R"(#version 330 core
in vec2 vCorner;
uniform float uStrength;
out vec4 oColour;
void main() {
    float d = length(vCorner);
    float a = (1.0 - smoothstep(0.4, 1.0, d)) * uStrength;
    oColour = vec4(0.0, 0.0, 0.0, a);
}
)";

}  // namespace

// State of one instance. Slots are marked dead and reused, not removed one by one, so an index
// stays good until the next LoadBake. Create may grow the vector, so a Slot pointer must not be
// kept across it.
struct CrowdRenderer::Slot {
    uint32_t generation = 1;
    bool alive = false;
    bool active = true;
    bool visible = true;
    int mesh = 0;
    glm::vec3 position{0.f};
    float yaw = 0;  // radians
    float scale = 1;
    glm::vec4 tint{0.f};
    int clip = 0;
    // Clip time in seconds, left unwrapped; Rows folds it into the clip's length.
    float time = 0;
    int previousClip = -1;
    float previousTime = 0;
    float fade = 0, fadeLength = 0;
    float speed = 1;
    uint32_t parent = 0;  // handle value of the instance carrying this one
    int bone = -1;
    // Must equal the number of live slots whose parent is this instance, since Destroy skips its
    // search when it reads 0.
    uint32_t riders = 0;    // instances attached to this one
    Ref<Transform> follow;  // the pose comes from here each frame (none once it is destroyed)
};

// Palette rows and blend weights of one slot: A is the current clip, B the one fading out. Rows
// are floats because they travel inside vec4 attributes.
struct CrowdRenderer::Anim {
    float rowA0 = 0, rowA1 = 0, fracA = 0, rowB0 = 0, rowB1 = 0, fracB = 0, weightB = 0;
};

// One record of the instance buffer, five vec4s or 80 bytes. InstanceAttributes addresses the
// members by position, so their order must match the shader's locations.
struct CrowdRenderer::GpuInstance {
    glm::vec4 poseYaw;
    glm::vec4 misc;
    glm::vec4 animA;
    glm::vec4 animB;
    glm::vec4 tint;
};

namespace {
CrowdRenderer* gMainCrowd = nullptr;
}

CrowdRenderer* CrowdRenderer::Main() {
    return gMainCrowd;
}
void CrowdRenderer::SetMain(CrowdRenderer* crowd) {
    gMainCrowd = crowd;
}

CrowdRenderer::CrowdRenderer() = default;
CrowdRenderer::~CrowdRenderer() {
    if (gMainCrowd == this) gMainCrowd = nullptr;
    ReleaseGpu();
}

bool CrowdRenderer::Load(const std::string& path) {
    CrowdBake bake;
    std::string error;
    // The file is read into a local bake, so a failed read leaves the loaded crowd as it was.
    if (!CrowdBakeFile::Read(path, bake, &error)) {
        Log::ErrorHere("{0}--->{1}", path, error);
        return false;
    }
    return LoadBake(std::move(bake));
}

bool CrowdRenderer::LoadBake(CrowdBake bake) {
    if (bake.bones.empty() || bake.clips.empty() || bake.meshes.empty()) {
        Log::ErrorHere("bake without bones, clips or meshes");
        return false;
    }
    // EnsureGpu stops early while the meshes are ready, so the old bake's GPU objects must go for
    // new ones to be built.
    ReleaseGpu();
    _slots.clear();
    _free.clear();
    _alive = 0;
    _bake = std::make_shared<const CrowdBake>(std::move(bake));
    _meshCounts.assign(_bake->meshes.size(), 0);
    _meshOffsets.assign(_bake->meshes.size(), 0);
    _gpuFailed = false;
    return true;
}

int CrowdRenderer::MeshIndex(const std::string& name) const {
    return _bake ? _bake->MeshIndex(name) : -1;
}
int CrowdRenderer::ClipCount() const {
    return _bake ? int(_bake->clips.size()) : 0;
}

// Null for handle 0, an index outside the table, a dead slot or an outdated generation.
CrowdRenderer::Slot* CrowdRenderer::Get(CrowdInstanceId id) {
    uint32_t index = (id.value & kIndexMask);
    if (!id || index == 0 || index > _slots.size()) return nullptr;
    Slot& s = _slots[index - 1];
    return s.alive && s.generation == (id.value >> kIndexBits) ? &s : nullptr;
}

const CrowdRenderer::Slot* CrowdRenderer::Get(CrowdInstanceId id) const {
    return const_cast<CrowdRenderer*>(this)->Get(id);
}

// Reuses the most recently freed slot before growing the table. An empty handle comes back when
// there is no bake, the mesh index is out of range or the table is full.
CrowdInstanceId CrowdRenderer::Create(int mesh) {
    if (!_bake || mesh < 0 || mesh >= int(_bake->meshes.size())) return {};
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        if (_slots.size() >= kIndexMask - 1) return {};
        _slots.emplace_back();
        index = uint32_t(_slots.size());
    }
    Slot& s = _slots[index - 1];
    uint32_t generation = s.generation;
    // Clears every trace of the former occupant except the generation, which tells old handles
    // from the new one.
    s = Slot{};
    s.generation = generation;
    s.alive = true;
    s.mesh = mesh;
    ++_alive;
    return CrowdInstanceId{(generation << kIndexBits) | index};
}

void CrowdRenderer::Destroy(CrowdInstanceId id) {
    Slot* s = Get(id);
    if (!s) return;
    // Whatever rides on it comes off (a walk over all slots only when something does).
    if (s->riders > 0)
        for (Slot& other : _slots)
            if (other.alive && other.parent == id.value) other.parent = 0, other.bone = -1;
    if (Slot* carrier = Get(CrowdInstanceId{s->parent})) --carrier->riders;
    s->alive = false;
    s->follow = nullptr;
    // Outdates the copies of this handle held elsewhere. The generation has 12 bits: 4095 + 1
    // wraps to 0, and 0 is replaced by 1.
    s->generation = (s->generation + 1) & ((1u << (32 - kIndexBits)) - 1);
    if (s->generation == 0) s->generation = 1;
    _free.push_back(id.value & kIndexMask);
    --_alive;
}

bool CrowdRenderer::Alive(CrowdInstanceId id) const {
    return Get(id) != nullptr;
}

void CrowdRenderer::SetPose(CrowdInstanceId id, glm::vec3 position, float yawDegrees, float scale) {
    if (Slot* s = Get(id)) {
        s->position = position;
        s->yaw = glm::radians(yawDegrees);
        s->scale = scale;
    }
}

glm::vec3 CrowdRenderer::Position(CrowdInstanceId id) const {
    const Slot* s = Get(id);
    return s ? s->position : glm::vec3(0.f);
}

float CrowdRenderer::YawDegrees(CrowdInstanceId id) const {
    const Slot* s = Get(id);
    return s ? glm::degrees(s->yaw) : 0.f;
}

void CrowdRenderer::SetActive(CrowdInstanceId id, bool active) {
    if (Slot* s = Get(id)) s->active = active;
}

void CrowdRenderer::Play(CrowdInstanceId id, int clip) {
    Slot* s = Get(id);
    if (!s || clip < 0 || clip >= ClipCount()) return;
    s->clip = clip;
    s->time = 0;
    s->previousClip = -1;
    s->fade = s->fadeLength = 0;
}

// The current clip moves to the outgoing side with its clock and the new one starts at 0. Only two
// clips are held, so a fade begun during another drops the older outgoing clip.
void CrowdRenderer::CrossFade(CrowdInstanceId id, int clip, float seconds) {
    Slot* s = Get(id);
    if (!s || clip < 0 || clip >= ClipCount()) return;
    if (seconds <= 0) return Play(id, clip);
    if (clip == s->clip && s->previousClip < 0) return;  // already playing, nothing to blend
    s->previousClip = s->clip;
    s->previousTime = s->time;
    s->clip = clip;
    s->time = 0;
    s->fade = 0;
    s->fadeLength = seconds;
}

void CrowdRenderer::SetSpeed(CrowdInstanceId id, float speed) {
    if (Slot* s = Get(id)) s->speed = speed;
}

float CrowdRenderer::Speed(CrowdInstanceId id) const {
    const Slot* s = Get(id);
    return s ? s->speed : 0.f;
}

int CrowdRenderer::CurrentClip(CrowdInstanceId id) const {
    const Slot* s = Get(id);
    return s ? s->clip : -1;
}

float CrowdRenderer::ClipTime(CrowdInstanceId id) const {
    const Slot* s = Get(id);
    return s ? s->time : 0.f;
}

float CrowdRenderer::FadeWeight(CrowdInstanceId id) const {
    const Slot* s = Get(id);
    if (!s || s->previousClip < 0 || s->fadeLength <= 0) return 0.f;
    // Falls linearly: 0.1 s into a 0.25 s fade gives 1 - 0.4 = 0.6.
    return std::clamp(1.f - s->fade / s->fadeLength, 0.f, 1.f);
}

bool CrowdRenderer::Attach(CrowdInstanceId attachment, CrowdInstanceId parent, const std::string& bone) {
    Slot* a = Get(attachment);
    if (!a || !Get(parent) || attachment == parent) return false;
    int b = _bake->BoneIndex(bone);
    // Refused before anything changes, so an earlier attachment stays in place.
    if (b < 0) {
        Log::WarningHere("{0}--->{1}", bone, "no such bone");
        return false;
    }
    // No loops: the parent must not ride on the attachment.
    for (const Slot* p = Get(parent); p && p->parent; p = Get(CrowdInstanceId{p->parent}))
        if (p->parent == attachment.value) return false;
    if (Slot* before = Get(CrowdInstanceId{a->parent})) --before->riders;
    a->parent = parent.value;
    a->bone = b;
    ++Get(parent)->riders;
    return true;
}

// The instance goes back to its own stored pose, which riding never wrote to.
void CrowdRenderer::Detach(CrowdInstanceId attachment) {
    if (Slot* a = Get(attachment)) {
        if (Slot* carrier = Get(CrowdInstanceId{a->parent})) --carrier->riders;
        a->parent = 0;
        a->bone = -1;
    }
}

void CrowdRenderer::Follow(CrowdInstanceId id, const Transform* transform) {
    if (Slot* s = Get(id)) s->follow = const_cast<Transform*>(transform);
}

void CrowdRenderer::FollowTransforms() {
    for (Slot& s : _slots) {
        if (!s.alive || !s.active || s.parent) continue;
        // A handle: a transform destroyed without its instance (a template's) reads as none.
        const Transform* t = s.follow.get();
        if (!t) continue;
        const glm::vec3 forward = t->Forward();
        s.position = t->Position();
        // Matches the shader's yaw: a forward of +z gives 0 and +x a quarter turn. Pitch and roll
        // are lost, as an instance stays upright.
        s.yaw = std::atan2(forward.x, forward.z);
        s.scale = t->LossyScale().y;
    }
}

CrowdInstanceId CrowdRenderer::Parent(CrowdInstanceId attachment) const {
    const Slot* a = Get(attachment);
    return a && Get(CrowdInstanceId{a->parent}) ? CrowdInstanceId{a->parent} : CrowdInstanceId{};
}

bool CrowdRenderer::Visible(CrowdInstanceId id) const {
    const Slot* s = Get(id);
    return s && s->visible;
}

void CrowdRenderer::Update(float dt) {
    if (dt <= 0) return;
    for (Slot& s : _slots) {
        if (!s.alive) continue;
        s.time += dt * s.speed;
        if (s.previousClip >= 0) {
            s.previousTime += dt * s.speed;
            // Runs on plain dt, so a clip at speed 0 still fades out on time.
            s.fade += dt;
            if (s.fade >= s.fadeLength) {
                s.previousClip = -1;
                s.fade = s.fadeLength = 0;
            }
        }
    }
}

void CrowdRenderer::Rows(const Slot& s, Anim& out) const {
    auto sample = [&](int clipIndex, float time, float& r0, float& r1, float& frac) {
        const CrowdClip& c = _bake->clips[size_t(clipIndex)];
        // At 30 frames per second, time 1.25 gives f = 37.5, so frac is 0.5 and the frame 37.
        // Negative times, reached with a negative speed, count as 0.
        float f = std::max(0.f, time) * c.framesPerSecond;
        float whole = std::floor(f);
        frac = f - whole;
        long frame = long(whole);
        long next;
        if (c.loops) {
            // With 30 frames, 37 becomes 7 and blends towards 8, while frame 29 blends towards 0.
            // The modulo needs a frameCount of at least 1.
            frame %= c.frameCount;
            next = (frame + 1) % c.frameCount;
        } else {
            // Holds the last frame: with 30 frames, 37 becomes 29, next is 29 too, and frac is
            // cleared.
            frame = std::min<long>(frame, c.frameCount - 1);
            next = std::min<long>(frame + 1, c.frameCount - 1);
            if (frame == c.frameCount - 1) frac = 0;
        }
        // All clips share one palette: firstRow 100 and frame 7 give row 107.
        r0 = float(c.firstRow + frame);
        r1 = float(c.firstRow + next);
    };
    sample(s.clip, s.time, out.rowA0, out.rowA1, out.fracA);
    if (s.previousClip >= 0 && s.fadeLength > 0) {
        sample(s.previousClip, s.previousTime, out.rowB0, out.rowB1, out.fracB);
        out.weightB = std::clamp(1.f - s.fade / s.fadeLength, 0.f, 1.f);
    } else {
        out.rowB0 = out.rowB1 = out.fracB = out.weightB = 0;
    }
}

// The passes run in this order because a rider needs its carrier's visibility and rows, and the
// counts must be complete before any record can be placed.
size_t CrowdRenderer::Prepare(const Camera& camera) {
    if (!_bake) return 0;
    _rendered = true;
    FollowTransforms();
    glm::vec4 planes[6];
    Camera::FrustumPlanes(camera.ViewProjection(), planes);
    if (_anim.size() < _slots.size()) _anim.resize(_slots.size());
    std::fill(_meshCounts.begin(), _meshCounts.end(), 0u);

    // Pass 1: bodies (and loose attachments) get their rows and a visibility test.
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        if (!s.alive) continue;
        if (s.parent) continue;
        Rows(s, _anim[i]);
        // Bounding sphere of a body: at scale 1 and height 0 it reaches from y = -0.6 to 2.6. The
        // comparison below reads the planes as unit normals pointing inwards.
        glm::vec3 centre = s.position + glm::vec3(0, s.scale, 0);
        float radius = 1.6f * s.scale;
        bool inside = s.active;
        for (int p = 0; p < 6 && inside; ++p)
            if (glm::dot(glm::vec3(planes[p]), centre) + planes[p].w < -radius) inside = false;
        s.visible = inside;
        if (inside) ++_meshCounts[size_t(s.mesh)];
    }
    // Pass 2: attachments follow their carrier's visibility.
    for (Slot& s : _slots) {
        if (!s.alive || !s.parent) continue;
        const Slot* p = Get(CrowdInstanceId{s.parent});
        s.visible = p && p->visible && s.active;
        if (s.visible) ++_meshCounts[size_t(s.mesh)];
    }
    // Running sum: counts 3, 0, 2 give offsets 0, 3, 3 and a total of 5.
    size_t total = 0;
    for (size_t m = 0; m < _meshCounts.size(); ++m) {
        _meshOffsets[m] = uint32_t(total);
        total += _meshCounts[m];
    }
    if (_records.size() < total) _records.resize(total + total / 2 + 64);
    // Pass 3: write the records grouped by mesh (offsets advance as they fill).
    for (size_t i = 0; i < _slots.size(); ++i) {
        const Slot& s = _slots[i];
        if (!s.alive || !s.visible) continue;
        const Slot* body = &s;
        const Anim* anim = &_anim[i];
        float bone = -1.f;
        if (s.parent) {
            // The mask strips the generation. No liveness check is needed, as pass 2 marks a rider
            // visible only when its carrier was found.
            uint32_t pi = (s.parent & kIndexMask) - 1;
            body = &_slots[pi];
            anim = &_anim[pi];
            bone = float(s.bone);
        }
        // The offset doubles as the group's write cursor; with counts 3, 0, 2 the cursors end at
        // 3, 3 and 5.
        GpuInstance& r = _records[_meshOffsets[size_t(s.mesh)]++];
        r.poseYaw = glm::vec4(body->position, body->yaw);
        r.misc = glm::vec4(body->scale, bone, anim->weightB, 0.f);
        r.animA = glm::vec4(anim->rowA0, anim->rowA1, anim->fracA, anim->rowB0);
        r.animB = glm::vec4(anim->rowB1, anim->fracB, 0.f, 0.f);
        r.tint = s.tint.a > 0 ? s.tint : body->tint;
    }
    // Offsets now point at each group's end; step them back to its start.
    for (size_t m = 0; m < _meshCounts.size(); ++m) _meshOffsets[m] -= _meshCounts[m];
    _uploaded = false;
    return total;
}

bool CrowdRenderer::EnsureGpu() {
    // A failed shader build is remembered, so it is not retried every frame; LoadBake clears the
    // flag.
    if (_gpuFailed || !_bake) return false;
    if (_meshes.Ready()) return true;
    std::string fragment = std::string(kCrowdFragmentHead) + Lighting::kShaderCode + kCrowdFragmentMain;
    if (!_program.Build("crowd", kCrowdVertex, fragment.c_str()) ||
        !_shadowProgram.Build("crowd shadow", kShadowVertex, kShadowFragment)) {
        _gpuFailed = true;
        return false;
    }
    std::vector<const MeshData*> meshes;
    for (const CrowdMesh& m : _bake->meshes) meshes.push_back(&m.data);
    _meshes.Upload(meshes);

    glGenTextures(1, &_palette);
    glBindTexture(GL_TEXTURE_2D, _palette);
    // One texel per matrix row: three columns per bone and one line per palette row, the order the
    // palette already has in memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, GLsizei(_bake->bones.size() * 3), _bake->RowCount(), 0,
                 GL_RGBA, GL_FLOAT, _bake->palette.data());
    // The texture has a single level, and GL's default minifying filter expects mipmaps, which
    // would leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &_instanceBuffer);
    glGenVertexArrays(1, &_shadowVao);
    glBindVertexArray(_shadowVao);
    glGenBuffers(1, &_shadowQuad);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowQuad);
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return true;
}

// Needs the GL context while anything is built. The names go back to 0, so a second call does not
// delete them again.
void CrowdRenderer::ReleaseGpu() {
    if (_palette) glDeleteTextures(1, &_palette);
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
    if (_shadowQuad) glDeleteBuffers(1, &_shadowQuad);
    if (_shadowVao) glDeleteVertexArrays(1, &_shadowVao);
    _palette = _instanceBuffer = _shadowQuad = _shadowVao = 0;
    _instanceCapacity = 0;
    _meshes.Release();
    _program.Release();
    _shadowProgram.Release();
}

namespace {
// Works on the currently bound vertex array and GL_ARRAY_BUFFER, so bind both first. GL 3.3 draws
// have no base instance, so the start of a mesh's group goes into the pointer: record 3, attribute
// 2 lies at 3 * 80 + 2 * 16 = 272 bytes.
void InstanceAttributes(size_t firstRecord, size_t recordSize, int firstLocation, int count) {
    for (int a = 0; a < count; ++a) {
        GLuint loc = GLuint(firstLocation + a);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(
            loc, 4, GL_FLOAT, GL_FALSE, GLsizei(recordSize),
            reinterpret_cast<void*>(firstRecord * recordSize + size_t(a) * sizeof(glm::vec4)));
        glVertexAttribDivisor(loc, 1);
    }
}

void SetLighting(GLProgram& p, const Camera& camera, const Lighting& l) {
    p.Set("uSunDir", glm::normalize(l.sunDirection));
    p.Set("uSunColour", l.sunColour);
    p.Set("uSkyAmbient", l.skyAmbient);
    p.Set("uGroundAmbient", l.groundAmbient);
    p.Set("uFogColour", l.fogColour);
    p.Set("uFog", glm::vec2(l.fogStart, l.fogEnd));
    p.Set("uCameraPos", camera.Position());
}
}  // namespace

void CrowdRenderer::Upload() {
    if (!EnsureGpu()) return;
    size_t total = 0;
    for (uint32_t c : _meshCounts) total += c;
    _uploaded = true;
    if (total == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Spare room for half as many again: 200 records reserve space for 300.
    if (total > _instanceCapacity) _instanceCapacity = total + total / 2;
    // Fresh storage each frame (orphaning) so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instanceCapacity * sizeof(GpuInstance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(total * sizeof(GpuInstance)), _records.data());
}

int CrowdRenderer::Draw(const Camera& camera, const Lighting& lighting) {
    if (!EnsureGpu()) return 0;
    if (!_uploaded) Upload();
    size_t total = 0;
    for (uint32_t c : _meshCounts) total += c;
    if (total == 0) return 0;
    _program.Use();
    _program.Set("uViewProj", camera.ViewProjection());
    _program.Set("uPalette", 0);
    _program.Set("uTint", _tint);
    SetLighting(_program, camera, lighting);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _palette);
    _meshes.Bind();
    // glVertexAttribPointer records the buffer bound at the time of the call, so this must precede
    // InstanceAttributes.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    int calls = 0;
    for (size_t m = 0; m < _meshCounts.size(); ++m) {
        if (_meshCounts[m] == 0) continue;
        InstanceAttributes(_meshOffsets[m], sizeof(GpuInstance), 4, 5);
        _meshes.DrawInstanced(m, GLsizei(_meshCounts[m]));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

// Reads the records already on the GPU and does not send them itself, so Upload or Draw must run
// after Prepare and before this.
int CrowdRenderer::DrawShadows(const Camera& camera, const Lighting& lighting) {
    if (!EnsureGpu()) return 0;
    size_t total = 0;
    for (uint32_t c : _meshCounts) total += c;
    if (total == 0) return 0;
    _shadowProgram.Use();
    _shadowProgram.Set("uViewProj", camera.ViewProjection());
    _shadowProgram.Set("uRadius", 0.55f);
    _shadowProgram.Set("uStrength", lighting.shadowStrength);
    glBindVertexArray(_shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // The disc needs only pose and scale, hence two attributes. Its shape ignores the mesh, so one
    // draw from record 0 covers all groups.
    InstanceAttributes(0, sizeof(GpuInstance), 4, 2);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(total));
    glBindVertexArray(0);
    return 1;
}

}  // namespace engine
