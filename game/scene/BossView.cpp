/*
 * Each LateUpdate turns the boss's movement, its animator's "Attack" bool and its `rage` flag into
 * a Pose, builds a base matrix from the object's transform, and has Draw hang the primitives of
 * the chosen look from it. The weights change gradually between frames, so a state switching on or
 * off blends instead of jumping. A boss destroyed while its `die` flag is set leaves a second
 * object with its own BossView, which has no boss behind it and only counts up the death time.
 * Start has to read the look and the model scale before the drawing matches the boss. Drawing goes
 * through the current WorldView, and without one nothing is drawn or advanced.
 */
#include "game/scene/BossView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/enemies/BatBoss.h"
#include "game/enemies/BossFire.h"
#include "game/enemies/KnightBoss.h"
#include "game/enemies/RockBoss.h"
#include "game/enemies/SpiderBoss.h"
#include "game/player/HeroAnimator.h"
#include "game/scene/WorldView.h"

namespace {

using engine::Renderer;
constexpr float kPi = 3.14159265f;

// The last matrix multiplied is the first to act on a mesh: it is scaled, then turned about Z, X
// and Y, and moved last. Scaling first keeps a long thin part from being sheared when it is
// turned. A zero angle skips its rotation.
glm::mat4 At(const glm::mat4& frame, glm::vec3 position, glm::vec3 scale,
             glm::vec3 eulerDegrees = glm::vec3(0)) {
    glm::mat4 m = glm::translate(frame, position);
    if (eulerDegrees.y != 0.0f) m = glm::rotate(m, glm::radians(eulerDegrees.y), {0, 1, 0});
    if (eulerDegrees.x != 0.0f) m = glm::rotate(m, glm::radians(eulerDegrees.x), {1, 0, 0});
    if (eulerDegrees.z != 0.0f) m = glm::rotate(m, glm::radians(eulerDegrees.z), {0, 0, 1});
    return glm::scale(m, scale);
}
// A frame moved and turned, not scaled (for the joints parts hang from).
glm::mat4 Joint(const glm::mat4& frame, glm::vec3 position, glm::vec3 eulerDegrees) {
    // Unit scale matters here: a scale in the joint would stretch and shift everything hung from
    // it.
    return At(frame, position, glm::vec3(1.0f), eulerDegrees);
}

// Splits 0xRRGGBB into channels of 0 to 1 with full alpha: 0xff6a10 gives about (1.0, 0.42, 0.06,
// 1).
glm::vec4 Rgb(int hex) {
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, 1.f};
}

// Steps toward the target by at most `rate`, which must not be negative, and stops exactly on it:
// 0.95 toward 1 at rate 0.1 gives 1, not 1.05.
float Approach(float value, float target, float rate) {
    return value < target ? std::min(target, value + rate) : std::max(target, value - rate);
}

}  // namespace

// The bat is not tested for, because it is also the answer for an object with none of the other
// four classes.
BossView::Look BossView::LookOf(const engine::GameObject& boss) {
    if (boss.GetComponent<BossFire>()) return Look::Fire;
    if (boss.GetComponent<SpiderBoss>()) return Look::Spider;
    if (boss.GetComponent<KnightBoss>()) return Look::Knight;
    if (boss.GetComponent<RockBoss>()) return Look::Rock;
    return Look::Bat;
}

void BossView::Start() {
    // Remains were given their look and scale by OnDestroy and have no boss class or "Model" child
    // to read them from, so running on would turn every one into a bat.
    if (_remains) return;
    _look = LookOf(*GameObject());
    // Only x is read, so the model is taken to be scaled evenly; without a "Model" child the scale
    // stays 1.
    if (engine::Transform* model = Transform()->Find("Model")) _scale = model->LocalScale().x;
    _last = Transform()->Position();
}

void BossView::OnDestroy() {
    const BossBase* boss = GetComponent<BossBase>();
    // Only a boss that really died leaves remains. One destroyed with `die` still false, as when a
    // scene is cleared, leaves nothing, and remains never spawn further remains.
    if (_remains || !boss || !boss->die || !WorldView::Current()) return;
    // The remains play the death where the boss fell.
    engine::GameObject* remains = engine::GameObject::Create("BossRemains");
    remains->Transform()->SetPositionAndRotation(Transform()->Position(), Transform()->Rotation());
    BossView* view = remains->AddComponent<BossView>();
    view->_remains = true;
    view->_look = _look;
    view->_scale = _scale;
    view->_walk = _walk;
    // Zero or more puts LateUpdate on its death branch, which no longer updates the entrance. That
    // weight starts at 1, so it has to be cleared here or the remains would stay reared back
    // throughout the collapse.
    view->_dying = 0.0f;
    view->_entrance = 0.0f;
    // The object outlives the collapse by 0.4 seconds, 2.0 in all; the death weight is clamped at
    // 1, so the final pose is held for that time.
    engine::Destroy(remains, kDeathSeconds + 0.4f);
}

void BossView::LateUpdate() {
    WorldView* view = WorldView::Current();
    if (!view) return;
    const float dt = engine::Time::DeltaTime();
    const glm::vec3 now = Transform()->Position();
    // Only horizontal travel counts, measured in boss sizes so a large boss takes longer strides:
    // 3 units at scale 2 add 1.5. The lower bound of 0.1 prevents a division by zero.
    _walk += glm::length(glm::vec3(now.x - _last.x, 0.0f, now.z - _last.z)) / std::max(_scale, 0.1f);
    _last = now;
    if (_dying >= 0.0f) {
        _dying += dt;
    } else {
        const HeroAnimator* animator = GetComponent<HeroAnimator>();
        const BossBase* boss = GetComponent<BossBase>();
        // At 6 per second the attack pose takes a sixth of a second to build up or fade. A missing
        // animator counts as not attacking.
        _attack = Approach(_attack, animator && animator->GetBool("Attack") ? 1.0f : 0.0f, dt * 6.0f);
        // Held at 1 until `rage` is set, then gone in half a second. Without a boss component the
        // target is 0.
        _entrance = Approach(_entrance, boss && !boss->rage ? 1.0f : 0.0f, dt * 2.0f);
    }
    Pose pose;
    // The time term keeps a standing boss breathing, hovering or flickering; walking adds to it
    // and speeds up every cycle in Draw.
    pose.clock = _walk * 1.6f + static_cast<float>(engine::Time::TimeSinceStart()) * 0.6f;
    // Smoothstep eases both ends of the linear weight: 0.25 becomes about 0.16, 0.5 stays 0.5, and
    // 0 and 1 are unchanged.
    pose.attack = _attack * _attack * (3.0f - 2.0f * _attack);
    pose.entrance = _entrance;
    pose.death = _dying < 0.0f ? 0.0f : std::clamp(_dying / kDeathSeconds, 0.0f, 1.0f);

    glm::mat4 base = Transform()->LocalToWorldMatrix();
    // Everything applied after this is in boss sizes, so one set of part measurements serves any
    // scale.
    base = glm::scale(base, glm::vec3(_scale));
    if (pose.death > 0.0f) {
        const float d = pose.death;
        // The sinking comes before the roll so that it follows the object's upright axis, not the
        // tilted one. Halfway, at d = 0.5, the body is about 0.14 boss sizes down, rolled 37.5
        // degrees and flattened to 0.825 of its height.
        base = glm::translate(base, {0.0f, -0.55f * d * d, 0.0f});
        base = glm::rotate(base, glm::radians(75.0f * d), {0, 0, 1});
        base = glm::scale(base, {1.0f, 1.0f - 0.35f * d, 1.0f});
    }
    // The entrance: a roar, rearing back.
    if (pose.entrance > 0.0f) base = glm::rotate(base, glm::radians(-18.0f * pose.entrance), {1, 0, 0});
    Draw(base, pose);
    // Placed at height 0 and without the base matrix, so the shadow stays flat on the ground while
    // the body tilts or sinks. It shrinks to half its size by the end of the death.
    view->GetRenderer().DrawBlobShadow({now.x, 0.0f, now.z}, 0.75f * _scale * (1.0f - 0.5f * pose.death));
}

// Uses the current WorldView without testing it, so the caller must have done so, as LateUpdate
// does. In all looks +Z is the front, and `side` of -1 or 1 mirrors a part across the middle.
void BossView::Draw(const glm::mat4& base, const Pose& pose) const {
    Renderer& r = WorldView::Current()->GetRenderer();
    const float t = pose.clock;
    const float a = pose.attack;
    auto part = [&r](engine::MeshId mesh, const glm::mat4& m, glm::vec4 colour) {
        r.DrawMesh(mesh, m, colour);
        // The second drawing is half transparent and paler: a channel of 0 rises to 0.4 while 1
        // stays 1, so dark parts still show.
        r.DrawMeshSeenThrough(mesh, m, glm::vec4(glm::vec3(colour) * 0.6f + 0.4f, 0.5f));
    };
    switch (_look) {
        case Look::Bat: {
            // A hovering bat: furry body, big ears, red eyes and two wide flapping wings.
            const float hover = 0.85f + 0.12f * std::sin(t * 2.5f) - 0.3f * pose.death;
            // Ears, eyes, wings and fangs all hang from this joint, so the hover and the backward
            // lean of the attack carry them along.
            const glm::mat4 body = Joint(base, {0, hover, 0}, {-25.0f * a, 0, 0});
            const glm::vec4 fur = Rgb(0x4a2f5e), wing = Rgb(0x2c1b3a), skin = Rgb(0x8a5a9e);
            part(Renderer::kSphere, At(body, {0, 0, 0}, {0.75f, 0.85f, 0.65f}), fur);
            part(Renderer::kSphere, At(body, {0, 0.55f, 0.12f}, glm::vec3(0.5f)), fur);
            part(Renderer::kSphere, At(body, {0, 0.1f, 0.28f}, {0.45f, 0.55f, 0.2f}), skin);
            for (float side : {-1.0f, 1.0f}) {
                part(Renderer::kCylinder,
                     At(body, {0.16f * side, 0.9f, 0.08f}, {0.12f, 0.35f, 0.06f}, {0, 0, -15 * side}), fur);
                part(Renderer::kSphere, At(body, {0.1f * side, 0.6f, 0.35f}, glm::vec3(0.09f)),
                     Rgb(0xff2a2a));
                // In degrees, from -25 to 45 in flight and from 5 to 75 at full attack, which
                // holds the wings high. Death fades the beat out and leaves them at 10.
                const float flap = (1.0f - pose.death) * (35.0f * std::sin(t * 7.0f) + 30.0f * a) + 10.0f;
                // The wing turns about this joint, so its parts are offset outward from it;
                // centred on the joint they would spin through the body.
                const glm::mat4 shoulder = Joint(body, {0.3f * side, 0.2f, -0.05f}, {0, 0, flap * side});
                part(Renderer::kBox, At(shoulder, {0.55f * side, 0, 0}, {1.1f, 0.04f, 0.6f}), wing);
                part(Renderer::kBox,
                     At(shoulder, {1.15f * side, -0.05f, -0.05f}, {0.6f, 0.03f, 0.45f}, {0, 0, -20 * side}),
                     wing);
                part(Renderer::kCylinder,
                     At(shoulder, {0.6f * side, 0.02f, 0.3f}, {1.2f, 0.06f, 0.06f}, {0, 0, 90}), skin);
            }
            // Fangs open for the attack.
            part(Renderer::kBox, At(body, {0, 0.38f - 0.08f * a, 0.4f}, {0.2f, 0.05f + 0.1f * a, 0.05f}),
                 Rgb(0xf0f0f0));
            break;
        }
        case Look::Fire: {
            // A fire spirit: a glowing core in layered flames, two orbiting embers, dark eyes.
            const float pulse = 1.0f + 0.06f * std::sin(t * 9.0f) + 0.25f * a;
            const glm::mat4 core = Joint(base, {0, 0.75f + 0.08f * std::sin(t * 3.0f), 0}, {0, 0, 0});
            part(Renderer::kSphere, At(core, {0, 0, 0}, glm::vec3(0.95f * pulse)), Rgb(0xff6a10));
            part(Renderer::kSphere, At(core, {0, 0.1f, 0.18f}, glm::vec3(0.65f * pulse)), Rgb(0xffc23a));
            for (int i = 0; i < 7; ++i) {
                // Seven steps of 51.4 degrees close the circle, and the clock turns the whole
                // ring.
                const float angle = static_cast<float>(i) * 51.4f + t * 40.0f;
                const float lick =
                    0.45f + 0.2f * std::sin(t * 8.0f + static_cast<float>(i) * 1.7f) + 0.3f * a;
                const glm::mat4 tongue = Joint(core, {0, 0.3f, 0}, {0, angle, 0});
                part(Renderer::kCylinder,
                     At(tongue, {0, 0.35f + lick * 0.5f, -0.3f}, {0.32f, lick * 1.4f, 0.32f}, {-18, 0, 0}),
                     i % 2 ? Rgb(0xff3d0a) : Rgb(0xffa31a));
            }
            for (float side : {-1.0f, 1.0f}) {
                part(Renderer::kSphere, At(core, {0.16f * side, 0.2f, 0.42f}, {0.1f, 0.16f, 0.05f}),
                     Rgb(0x3a0c00));
                // Radians here, unlike the tongue angle above. Half a turn between the two sides
                // keeps the embers opposite each other, and the attack flings them from 0.85 out
                // to 1.35.
                const float orbit = t * 2.2f + (side > 0 ? 0.0f : kPi);
                const float reach = 0.85f + 0.5f * a;
                part(Renderer::kSphere,
                     At(core, {reach * std::cos(orbit), 0.1f, reach * std::sin(orbit)}, glm::vec3(0.28f)),
                     Rgb(0xffe066));
            }
            break;
        }
        case Look::Spider: {
            // A spider: round abdomen with a red mark, a head with a cluster of eyes, eight legs
            // stepping in two alternating sets; the front pair rises to strike.
            const glm::vec4 shell = Rgb(0x2b2320), leg = Rgb(0x3d302a), mark = Rgb(0xc8102e);
            const float bob = 0.48f + 0.03f * std::sin(t * 10.0f);
            const glm::mat4 body = Joint(base, {0, bob, 0}, {-12.0f * a, 0, 0});
            part(Renderer::kSphere, At(body, {0, 0.12f, -0.55f}, {0.95f, 0.75f, 1.1f}), shell);
            part(Renderer::kSphere, At(body, {0, 0.5f, -0.6f}, {0.35f, 0.08f, 0.45f}), mark);
            part(Renderer::kSphere, At(body, {0, 0, 0.3f}, {0.6f, 0.45f, 0.6f}), leg);
            // Two rows of three: the remainder picks the column and the integer division the row,
            // so eye 5 sits at x 0.13, y 0.22.
            for (int e = 0; e < 6; ++e)
                part(Renderer::kSphere,
                     At(body,
                        {(static_cast<float>(e % 3) - 1.0f) * 0.13f, 0.12f + 0.1f * static_cast<float>(e / 3),
                         0.57f},
                        glm::vec3(0.08f)),
                     mark);
            for (int i = 0; i < 4; ++i)
                for (float side : {-1.0f, 1.0f}) {
                    // Legs next to each other on a side are a quarter cycle apart, and the two
                    // legs of a pair half a cycle, so they are never all raised together.
                    const float phase =
                        t * 9.0f + static_cast<float>(i) * kPi * 0.5f + (side > 0 ? 0.0f : kPi);
                    // Clipping the sine at zero keeps a foot down for half its cycle. The front
                    // pair adds up to 55 degrees in the attack.
                    const float lift = (i == 0 ? 55.0f * a : 0.0f) + 12.0f * std::max(0.0f, std::sin(phase));
                    const float swing = 15.0f * std::cos(phase);
                    const glm::mat4 hip =
                        Joint(body, {0.3f * side, 0.05f, 0.35f - 0.28f * static_cast<float>(i)},
                              {0, side * (60.0f - 30.0f * static_cast<float>(i)) + swing, 0});
                    // Built in the hip's frame, so the lower leg follows the swing of the upper
                    // one and adds only its own bend.
                    const glm::mat4 knee =
                        Joint(hip, {0.55f * side, 0.25f, 0}, {0, 0, side * (30.0f + lift)});
                    part(Renderer::kBox,
                         At(hip, {0.28f * side, 0.12f, 0}, {0.6f, 0.09f, 0.09f}, {0, 0, side * 25.0f}), leg);
                    part(Renderer::kBox,
                         At(knee, {0.12f * side, -0.35f, 0}, {0.08f, 0.75f, 0.08f}, {0, 0, side * 20.0f}),
                         leg);
                }
            break;
        }
        case Look::Knight: {
            // A knight: steel armour, a red plume and cape, a shield, a sword swung in the attack.
            const glm::vec4 steel = Rgb(0xaab4c0), dark = Rgb(0x5a6270), red = Rgb(0xb3202a);
            const float step = std::sin(t * 6.0f);
            for (float side : {-1.0f, 1.0f}) {
                // The legs hang from the base rather than the torso, so they keep walking straight
                // when the torso twists into a blow. `side` makes them swing in opposition.
                const glm::mat4 hip = Joint(base, {0.18f * side, 0.6f, 0}, {28.0f * step * side, 0, 0});
                part(Renderer::kBox, At(hip, {0, -0.3f, 0}, {0.2f, 0.6f, 0.24f}), dark);
                part(Renderer::kBox, At(hip, {0, -0.58f, 0.06f}, {0.22f, 0.08f, 0.34f}), steel);
            }
            const glm::mat4 torso = Joint(base, {0, 0.62f, 0}, {0, 25.0f * a, 0});
            part(Renderer::kBox, At(torso, {0, 0.35f, 0}, {0.62f, 0.7f, 0.38f}), steel);
            part(Renderer::kBox, At(torso, {0, 0.35f, -0.24f}, {0.58f, 0.75f, 0.05f}, {8, 0, 0}), red);
            part(Renderer::kCylinder, At(torso, {0, 0.92f, 0}, {0.36f, 0.42f, 0.36f}), steel);
            part(Renderer::kBox, At(torso, {0, 0.95f, 0.17f}, {0.28f, 0.06f, 0.06f}), Rgb(0x151820));
            part(Renderer::kBox, At(torso, {0, 1.22f, -0.02f}, {0.08f, 0.2f, 0.42f}), red);
            for (float side : {-1.0f, 1.0f})
                part(Renderer::kSphere, At(torso, {0.36f * side, 0.65f, 0}, glm::vec3(0.24f)), steel);
            // The shield arm and the sword arm.
            const glm::mat4 left = Joint(torso, {-0.42f, 0.6f, 0}, {-20.0f * step, 0, 0});
            part(Renderer::kBox, At(left, {-0.05f, -0.3f, 0.2f}, {0.08f, 0.62f, 0.5f}), red);
            part(Renderer::kBox, At(left, {-0.09f, -0.3f, 0.2f}, {0.02f, 0.2f, 0.2f}), Rgb(0xe8c547));
            // The walking swing fades by (1 - a) as the strike takes over: at half weight the
            // pitch is -35 degrees with a swing of 10, at full weight a steady -70.
            const glm::mat4 right =
                Joint(torso, {0.42f, 0.6f, 0}, {-70.0f * a + 20.0f * step * (1 - a), 0, -60.0f * a});
            part(Renderer::kBox, At(right, {0, -0.25f, 0}, {0.16f, 0.5f, 0.16f}), steel);
            // The quarter turn points the hand's Y axis along the arm's forward axis, so the
            // blade, laid out along Y, sticks out in front of the fist.
            const glm::mat4 hand = Joint(right, {0, -0.5f, 0.05f}, {90, 0, 0});
            part(Renderer::kBox, At(hand, {0, 0.62f, 0}, {0.07f, 1.2f, 0.02f}), Rgb(0xe6edf5));
            part(Renderer::kBox, At(hand, {0, 0.02f, 0}, {0.3f, 0.05f, 0.06f}), Rgb(0xe8c547));
            break;
        }
        case Look::Rock: {
            // A rock golem: stacked boulders with moss, glowing eyes, huge fists that slam down.
            const glm::vec4 stone = Rgb(0x7d7468), light = Rgb(0x9a9184), moss = Rgb(0x5d7a3a);
            const float step = std::sin(t * 4.0f);
            for (float side : {-1.0f, 1.0f}) {
                // Hung from the base, so the legs do not tip over with the body's 25 degree lean.
                const glm::mat4 hip = Joint(base, {0.3f * side, 0.5f, 0}, {22.0f * step * side, 0, 0});
                part(Renderer::kSphere, At(hip, {0, -0.28f, 0}, {0.42f, 0.55f, 0.45f}), stone);
            }
            const glm::mat4 body = Joint(base, {0, 0.55f, 0}, {25.0f * a, 0, 3.0f * step});
            part(Renderer::kSphere, At(body, {0, 0.45f, 0}, {1.15f, 0.95f, 0.85f}), stone);
            part(Renderer::kSphere, At(body, {0.15f, 0.85f, -0.1f}, {0.75f, 0.45f, 0.6f}), light);
            part(Renderer::kSphere, At(body, {-0.3f, 0.95f, -0.05f}, {0.4f, 0.2f, 0.35f}), moss);
            part(Renderer::kSphere, At(body, {0, 1.05f, 0.28f}, {0.45f, 0.38f, 0.4f}), stone);
            for (float side : {-1.0f, 1.0f}) {
                part(Renderer::kSphere, At(body, {0.12f * side, 1.08f, 0.46f}, {0.08f, 0.06f, 0.04f}),
                     Rgb(0xffb020));
                // Both arms share this angle and rise together, nearly overhead at full weight,
                // then come down as the weight falls. The walking swing in the next joint
                // alternates by side, and the outward spread narrows from 12 to 4 degrees.
                const float slam = 150.0f * a;
                const glm::mat4 shoulder = Joint(body, {0.62f * side, 0.7f, 0},
                                                 {-slam - 15.0f * step * side, 0, side * (12.0f - 8.0f * a)});
                part(Renderer::kSphere, At(shoulder, {0.1f * side, -0.25f, 0}, glm::vec3(0.42f)), light);
                part(Renderer::kSphere, At(shoulder, {0.15f * side, -0.65f, 0.05f}, {0.36f, 0.5f, 0.36f}),
                     stone);
                part(Renderer::kSphere, At(shoulder, {0.18f * side, -1.05f, 0.08f}, glm::vec3(0.5f)), stone);
            }
            break;
        }
    }
}
