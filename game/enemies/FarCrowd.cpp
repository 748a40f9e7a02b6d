/*
 * Holds each far enemy as one row index shared by parallel arrays, so adding, removing and
 * clearing must touch every array alike or a row would mix two enemies. Walk turns and moves the
 * rows, Separate pushes their positions apart, and At rebuilds an enemy from its row. Remove and
 * KillAll change which enemy an index means, so a row number must not be kept across them. Count
 * reads the kind array alone, which lets Separate lengthen the body array for a while without
 * changing the count.
 */
#include "game/enemies/FarCrowd.h"

#include <algorithm>
#include <cmath>

#include "engine/events/TypeEventSystem.h"
#include "engine/physics/CrowdSeparation.h"
#include "game/core/GameManager.h"
#include "game/core/RunStatistics.h"
#include "game/enemies/EnemyController.h"
#include "game/world/WorldEvents.h"

namespace {
// The ground direction a turn by `yaw` degrees about the vertical faces, as the enemy's rotation
// gives it (the facing is kept, so only a turning row pays for the sine and cosine).
void Facing(float yaw, float& x, float& z) {
    // Half the angle in radians, since the double-angle formulas below give the full one: at 90
    // degrees s and c are both about 0.707, so x is 1 and z is 0.
    const float half = yaw * (3.14159265f / 360.0f);
    const float c = std::cos(half), s = std::sin(half);
    x = 2.0f * s * c;
    z = 1.0f - 2.0f * s * s;
}

// Constant time, at the price of row order; a `row` that is already last is copied onto itself and
// dropped. The vector must not be empty, which Remove's range check ensures.
template <typename Vector>
void MoveLastInto(Vector& v, std::size_t row) {
    v[row] = v.back();
    v.pop_back();
}
}  // namespace

FarCrowd::FarCrowd() : _separation(std::make_unique<engine::CrowdSeparation>()) {}
FarCrowd::~FarCrowd() = default;

std::size_t FarCrowd::Overlaps() const {
    return _separation->Overlaps();
}

float FarCrowd::MeanOverlapRatio() const {
    return _separation->MeanOverlapRatio();
}

// Height is ignored. An offset of x = 17 is neither in this zone (below 16) nor beyond the far one
// (above 19), so by these two tests a row there stays a row and a real enemy stays real.
bool FarCrowd::InNearZone(glm::vec3 d) {
    return std::fabs(d.x) < kNearHalfWidth && d.z > -kNearBack && d.z < kNearFront;
}

bool FarCrowd::BeyondFarZone(glm::vec3 d) {
    return std::fabs(d.x) > kNearHalfWidth + kHysteresis || d.z < -(kNearBack + kHysteresis) ||
           d.z > kNearFront + kHysteresis;
}

bool FarCrowd::OnScreen(glm::vec3 d) {
    return std::fabs(d.x) < kScreenHalfWidth && d.z > -kScreenBack && d.z < kScreenFront;
}

void FarCrowd::Add(const Enemy& e) {
    _body.push_back({e.position.x, e.position.z, 0.0f, 0.0f, 1.0f, e.position.y, 0});
    _kind.push_back(e.kind);
    _type.push_back(e.type);
    _yaw.push_back(e.yaw);
    float fx = 0.0f, fz = 1.0f;
    Facing(e.yaw, fx, fz);
    _facingX.push_back(fx);
    _facingZ.push_back(fz);
    _rotating.push_back(e.rotating ? 1 : 0);
    _hitPoint.push_back(e.hitPoint);
    _attack.push_back(e.attack);
    _strength.push_back(e.strength);
    _speedFactor.push_back(e.speedFactor);
    _runSpeed.push_back(e.runSpeed);
    _rotateSpeed.push_back(e.rotateSpeed);
    _radius.push_back(e.radius);
}

glm::vec3 FarCrowd::PositionOf(std::size_t row) const {
    const auto& b = _body[row];
    return {b.x, b.y, b.z};
}

FarCrowd::Enemy FarCrowd::At(std::size_t row) const {
    Enemy e;
    e.kind = _kind[row];
    e.type = _type[row];
    e.position = PositionOf(row);
    e.yaw = _yaw[row];
    e.rotating = _rotating[row] != 0;
    e.hitPoint = _hitPoint[row];
    e.attack = _attack[row];
    e.strength = _strength[row];
    e.speedFactor = _speedFactor[row];
    e.runSpeed = _runSpeed[row];
    e.rotateSpeed = _rotateSpeed[row];
    e.radius = _radius[row];
    return e;
}

void FarCrowd::Remove(std::size_t row) {
    if (row >= Count()) return;
    MoveLastInto(_body, row);
    MoveLastInto(_kind, row);
    MoveLastInto(_type, row);
    MoveLastInto(_yaw, row);
    MoveLastInto(_facingX, row);
    MoveLastInto(_facingZ, row);
    MoveLastInto(_rotating, row);
    MoveLastInto(_hitPoint, row);
    MoveLastInto(_attack, row);
    MoveLastInto(_strength, row);
    MoveLastInto(_speedFactor, row);
    MoveLastInto(_runSpeed, row);
    MoveLastInto(_rotateSpeed, row);
    MoveLastInto(_radius, row);
}

void FarCrowd::Clear() {
    _body.clear();
    _kind.clear();
    _type.clear();
    _yaw.clear();
    _facingX.clear();
    _facingZ.clear();
    _rotating.clear();
    _hitPoint.clear();
    _attack.clear();
    _strength.clear();
    _speedFactor.clear();
    _runSpeed.clear();
    _rotateSpeed.clear();
    _radius.clear();
    _separation->Clear();
}

void FarCrowd::Walk(glm::vec3 hero, float dt) {
    // EnemyController::EnemyMove on the arrays: the same turn (EnemyController::TurnedYaw) and the
    // same walk along the facing at RunSpeed x factor x the distance's speed factor.
    const std::size_t n = Count();
    for (std::size_t i = 0; i < n; ++i) {
        auto& b = _body[i];
        const float dx = hero.x - b.x, dy = hero.y - b.y, dz = hero.z - b.z;
        const float s = dx * dx + dy * dy + dz * dz;
        const float yaw = _yaw[i];
        // A hero straight above or below gives no ground direction, so the row keeps its yaw.
        const float lookYaw = dx != 0.0f || dz != 0.0f ? EnemyController::GroundHeading(dx, dz) : yaw;
        bool rotating = _rotating[i] != 0;
        const float turned = EnemyController::TurnedYaw(yaw, lookYaw, rotating, _rotateSpeed[i], dt);
        _rotating[i] = rotating ? 1 : 0;
        if (rotating) {
            _yaw[i] = turned;
            Facing(turned, _facingX[i], _facingZ[i]);
        }
        // The factor takes the squared distance as it was before this step, so no square root is
        // needed here.
        const float step = _runSpeed[i] * _speedFactor[i] * dt * EnemyController::SpeedFactor(s);
        b.x += _facingX[i] * step;
        b.z += _facingZ[i] * step;
    }
}

void FarCrowd::Separate(const std::vector<Fixed>& fixed) {
    const std::size_t n = Count();
    // Without rows there is nothing to move, and a single row with no fixed circle has nothing to
    // overlap.
    if (n + fixed.size() < 2 || n == 0) return;
    // Members are numbered as the bodies: the rows first, then the fixed circles (inverse mass
    // 0, so the pass never moves them), appended for this pass only.
    _separation->Clear();
    for (std::size_t i = 0; i < n; ++i)
        _separation->Set(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i), 0.0f, 0.0f,
                         _radius[i]);
    for (std::size_t k = 0; k < fixed.size(); ++k) {
        const auto slot = static_cast<std::uint32_t>(n + k);
        _body.push_back({fixed[k].x, fixed[k].z, 0.0f, 0.0f, 0.0f, 0.0f, 0});
        _separation->Set(slot, slot, 0.0f, 0.0f, fixed[k].radius);
    }
    _separation->Separate(_body);
    // Left in, the fixed circles would put the bodies out of step with the other arrays, and the
    // next Add would give its row a circle's position.
    _body.resize(n);
}

std::int32_t FarCrowd::KillAll(float dealt, int maxHits, std::string_view source) {
    GameManager* game = GameManager::Instance();
    RunStatistics& statistics = RunStatistics::Current();
    std::int32_t killed = 0;
    // Walked from the last row down, so a death's removal moves only rows already walked.
    for (std::size_t i = Count(); i-- > 0;) {
        // As EnemyController::Damage counts it: each hit the hit points it really takes.
        for (int hit = 0; hit < maxHits && _hitPoint[i] > 0.0f; ++hit) {
            // With 25 hit points, 10 dealt and at most 3 hits, this counts 10, 10 and 5 and the
            // row dies at -5; with at most 2 hits it survives at 5.
            statistics.Dealt(source, std::min(dealt, std::max(_hitPoint[i], 0.0f)));
            _hitPoint[i] -= dealt;
        }
        if (_hitPoint[i] > 0.0f) continue;
        // Sent before Remove, after which this index no longer holds the dead enemy's position and
        // type.
        engine::TypeEventSystem::Global().Send(DropsExpEvent{PositionOf(i), _type[i]});
        if (game) game->Kills += 1;
        statistics.Killed(source);
        ++killed;
        Remove(i);
    }
    return killed;
}
