#include "engine/physics/PhysicsWorld.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Local (box) frame from world offsets and back, for a turn of the box about +y.
inline void ToLocal(float c, float s, float wx, float wz, float& lx, float& lz) {
    lx = c * wx - s * wz;
    lz = s * wx + c * wz;
}
inline void ToWorld(float c, float s, float lx, float lz, float& wx, float& wz) {
    wx = c * lx + s * lz;
    wz = -s * lx + c * lz;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

inline void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace

PhysicsWorld::PhysicsWorld(float cellSize) {
    SetCellSize(cellSize);
}

void PhysicsWorld::SetCellSize(float cellSize) {
    _finder.SetCellSize(cellSize > 0.01f ? cellSize : 0.01f);
    _queryDirty = true;
}

void PhysicsWorld::SetPairSkin(float skin) {
    _finder.SetSkin(skin > 0.0f ? skin : 0.0f);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::WarningHere("layer out of range 0..31");
        return;
    }
    if (layerA == layerB && layerA == _crowdLayer) {
        _crowdLayerIgnoredItself = ignore;  // the crowd's own rule holds while it is the crowd
        return;
    }
    _finder.IgnoreLayers(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    if (layerA == layerB && layerA == _crowdLayer) return _crowdLayerIgnoredItself;
    return _finder.Ignores(layerA, layerB);
}

void PhysicsWorld::SetCrowdLayer(int layer) {
    if (layer != -1 && !ValidLayer(layer)) {
        Log::WarningHere("crowd layer out of range 0..31");
        return;
    }
    if (layer == _crowdLayer) return;
    // The layer's pairs among themselves leave the pair finder (its self-ignore, kept aside and
    // given back when the layer stops being the crowd); that makes the next step rebuild the list.
    if (_crowdLayer >= 0) _finder.IgnoreLayers(_crowdLayer, _crowdLayer, _crowdLayerIgnoredItself);
    _crowdLayer = layer;
    _crowd.Clear();
    if (layer < 0) return;
    _crowdLayerIgnoredItself = _finder.Ignores(layer, layer);
    _finder.IgnoreLayers(layer, layer, true);
    for (uint32_t i = 0; i < _shapes.size(); ++i) RefreshCrowdMember(i);
}

void PhysicsWorld::RefreshCrowdMember(uint32_t index) {
    if (_crowdLayer < 0) return;
    const Shape& s = _shapes[index];
    const bool member = s.alive && s.def.enabled && s.def.layer == _crowdLayer && !s.def.isTrigger &&
                        !s.state.box && s.body != kNone;
    if (member)
        _crowd.Set(index, s.body, s.def.offset.x, s.def.offset.z, s.state.radius);
    else
        _crowd.Remove(index);
}

// ---------------------------------------------------------------- bodies

PhysicsBodyId PhysicsWorld::CreateBody(const PhysicsBodyDef& def) {
    uint32_t index;
    if (!_freeBodies.empty()) {
        index = _freeBodies.back();
        _freeBodies.pop_back();
    } else {
        index = uint32_t(_bodies.size());
        _bodies.emplace_back();
    }
    Body& b = _bodies[index];
    const uint32_t generation = b.generation + 1;
    b = Body{};
    b.generation = generation;
    b.alive = true;
    b.type = def.type;
    b.position = def.position;
    b.velocity = def.velocity;
    b.damping = std::max(0.0f, def.linearDamping);
    b.useGravity = def.useGravity;
    b.userData = def.userData;
    b.mass = def.mass > 0.0f ? def.mass : 1.0f;
    b.inverseMass = 1.0f / b.mass;
    _queryDirty = true;
    return {index, generation};
}

void PhysicsWorld::DestroyBody(PhysicsBodyId id) {
    Body* body = GetBody(id);
    if (!body) return;
    for (uint32_t i = 0; i < _shapes.size() && body->shapes > 0; ++i) {
        Shape& s = _shapes[i];
        if (s.alive && s.body == id.index) {
            s.def.offset = ShapeCenter(IdOf(i));
            s.body = kNone;
            --body->shapes;
            RefreshShape(i);
            LeaveList(i, true);  // static from now on, paired afresh until the next build
        }
    }
    body->alive = false;
    _freeBodies.push_back(id.index);
    _queryDirty = true;
}

bool PhysicsWorld::IsValid(PhysicsBodyId id) const {
    return GetBody(id) != nullptr;
}

void PhysicsWorld::SetBodyPosition(PhysicsBodyId id, const glm::vec3& position) {
    if (Body* b = GetBody(id)) {
        b->position = position;  // a pending MovePosition still applies at the next step
        _queryDirty = true;
    }
}

void PhysicsWorld::MovePosition(PhysicsBodyId id, const glm::vec3& position) {
    if (Body* b = GetBody(id)) {
        b->target = position;
        b->hasTarget = true;
    }
}

void PhysicsWorld::AddForce(PhysicsBodyId id, const glm::vec3& force, ForceMode mode) {
    Body* b = GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    switch (mode) {
        case ForceMode::Force:
            b->forces += force;
            break;
        case ForceMode::Acceleration:
            b->acceleration += force;
            break;
        case ForceMode::Impulse:
            b->velocity += force * b->inverseMass;
            break;
        case ForceMode::VelocityChange:
            b->velocity += force;
            break;
    }
}

void PhysicsWorld::SetBodyType(PhysicsBodyId id, BodyType type) {
    Body* b = GetBody(id);
    if (!b || b->type == type) return;
    b->type = type;
    // Its shapes leave the kept list (their kept pairs made harmless) and are paired afresh each
    // step, as a kinematic body's always are; made dynamic again, they stay fresh until the next
    // build. A black hole turns its catch kinematic and back many times a second: building the
    // list afresh each time would re-pair the whole crowd. The search ends at the body's last
    // shape: it walks records of some hundred bytes each, a crowd's worth of them.
    uint32_t left = b->shapes;
    for (uint32_t i = 0; i < _shapes.size() && left > 0; ++i) {
        if (_shapes[i].alive && _shapes[i].body == id.index) {
            LeaveList(i, true);
            --left;
        }
    }
    _queryDirty = true;  // the queries' list of shapes outside the tables changes with it
}
void PhysicsWorld::SetMass(PhysicsBodyId id, float mass) {
    if (Body* b = GetBody(id)) {
        const float before = b->mass;
        b->mass = mass > 0.0f ? mass : 1.0f;
        b->inverseMass = 1.0f / b->mass;
        if (b->mass != before) _finder.Stale();  // the kept batches hold the shares of a push
    }
}
void PhysicsWorld::SetLinearDamping(PhysicsBodyId id, float damping) {
    if (Body* b = GetBody(id)) b->damping = std::max(0.0f, damping);
}
void PhysicsWorld::SetUseGravity(PhysicsBodyId id, bool useGravity) {
    if (Body* b = GetBody(id)) b->useGravity = useGravity;
}

// ---------------------------------------------------------------- shapes

PhysicsShapeId PhysicsWorld::CreateShape(PhysicsBodyId body, const PhysicsShapeDef& def) {
    uint32_t bodyIndex = kNone;
    if (body.Valid()) {
        if (!GetBody(body)) {
            Log::WarningHere("stale body handle");
            return {};
        }
        bodyIndex = body.index;
    }
    uint32_t index;
    if (!_freeShapes.empty()) {
        index = _freeShapes.back();
        _freeShapes.pop_back();
    } else {
        index = uint32_t(_shapes.size());
        _shapes.emplace_back();
    }
    Shape& s = _shapes[index];
    const uint32_t generation = s.generation + 1;
    s = Shape{};
    s.generation = generation;
    s.alive = true;
    s.body = bodyIndex;
    if (bodyIndex != kNone) ++_bodies[bodyIndex].shapes;
    s.def = def;
    if (!ValidLayer(s.def.layer)) {
        Log::WarningHere("layer out of range 0..31, using 0");
        s.def.layer = 0;
    }
    RefreshShape(index);
    _finder.AddFresh(index);
    _queryDirty = true;
    return {index, generation};
}

void PhysicsWorld::DestroyShape(PhysicsShapeId id) {
    Shape* s = GetShape(id);
    if (!s) return;
    DropContacts(id.index);
    LeaveList(id.index, false);
    s->alive = false;
    if (s->body != kNone) --_bodies[s->body].shapes;
    RefreshHot(id.index);
    _freeShapes.push_back(id.index);
    _queryDirty = true;
}

bool PhysicsWorld::IsValid(PhysicsShapeId id) const {
    return GetShape(id) != nullptr;
}

PhysicsWorld::Shape* PhysicsWorld::GetShape(PhysicsShapeId id) {
    if (id.index >= _shapes.size()) return nullptr;
    Shape& s = _shapes[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}
const PhysicsWorld::Shape* PhysicsWorld::GetShape(PhysicsShapeId id) const {
    return const_cast<PhysicsWorld*>(this)->GetShape(id);
}

const PhysicsShapeDef& PhysicsWorld::ShapeDef(PhysicsShapeId id) const {
    static const PhysicsShapeDef none{};
    const Shape* s = GetShape(id);
    return s ? s->def : none;
}

void PhysicsWorld::UpdateShape(PhysicsShapeId id, const PhysicsShapeDef& def) {
    Shape* s = GetShape(id);
    if (!s) return;
    const bool enabled = s->def.enabled;
    s->def = def;
    s->def.enabled = enabled;
    if (!ValidLayer(s->def.layer)) s->def.layer = 0;
    RefreshShape(id.index);
    // A kinematic body's shapes are paired afresh each step from their current geometry, so a
    // change to one needs no new list; nor does one to a shape already paired afresh until the
    // next build (a body just made dynamic again, e.g. let go by a black hole onto its layer).
    if ((s->body != kNone && _bodies[s->body].type == BodyType::Kinematic) || _finder.IsFresh(id.index))
        LeaveList(id.index, true);
    else
        _finder.Stale();
    _queryDirty = true;
}

void PhysicsWorld::SetShapeEnabled(PhysicsShapeId id, bool enabled) {
    Shape* s = GetShape(id);
    if (!s || s->def.enabled == enabled) return;
    if (!enabled) DropContacts(id.index);
    s->def.enabled = enabled;
    RefreshHot(id.index);
    if (enabled)
        _finder.AddFresh(id.index);
    else
        LeaveList(id.index, false);
    _queryDirty = true;
}

void PhysicsWorld::SetShapeBody(PhysicsShapeId id, PhysicsBodyId body) {
    Shape* s = GetShape(id);
    if (!s) return;
    const glm::vec3 center = ShapeCenter(id);
    if (s->body != kNone) --_bodies[s->body].shapes;
    if (body.Valid() && GetBody(body)) {
        s->body = body.index;
        ++_bodies[body.index].shapes;
        s->def.offset = center - _bodies[body.index].position;
    } else {
        s->body = kNone;
        s->def.offset = center;
    }
    RefreshShape(id.index);
    _finder.Stale();
    _queryDirty = true;
}

glm::vec3 PhysicsWorld::ShapeCenter(PhysicsShapeId id) const {
    const Shape* s = GetShape(id);
    if (!s) return glm::vec3(0.0f);
    return s->body == kNone ? s->def.offset : _bodies[s->body].position + s->def.offset;
}

glm::vec3 PhysicsWorld::ClosestPoint(PhysicsShapeId id, const glm::vec3& point) const {
    const Shape* s = GetShape(id);
    if (!s) return point;
    // Work from the definition and the body, so the answer is current between steps too.
    Shape copy = *s;
    RefreshShapeState(copy);
    const ShapeState& st = copy.state;
    glm::vec3 out = point;
    out.y = std::clamp(point.y, st.yMin, st.yMax);
    const float dx = point.x - st.cx, dz = point.z - st.cz;
    if (!st.box) {
        const float d2 = dx * dx + dz * dz;
        if (d2 > st.radius * st.radius) {
            const float k = st.radius / std::sqrt(d2);
            out.x = st.cx + dx * k;
            out.z = st.cz + dz * k;
        }
    } else {
        float lx, lz;
        ToLocal(st.cos, st.sin, dx, dz, lx, lz);
        lx = std::clamp(lx, -st.hx, st.hx);
        lz = std::clamp(lz, -st.hz, st.hz);
        float wx, wz;
        ToWorld(st.cos, st.sin, lx, lz, wx, wz);
        out.x = st.cx + wx;
        out.z = st.cz + wz;
    }
    return out;
}

void PhysicsWorld::RefreshShape(uint32_t index) {
    RefreshShapeState(_shapes[index]);
    RefreshHot(index);
}

void PhysicsWorld::RefreshShapeState(Shape& s) const {
    const PhysicsShapeDef& d = s.def;
    ShapeState& st = s.state;
    glm::vec3 c = d.offset;
    if (s.body != kNone) c += _bodies[s.body].position;
    st.cx = c.x;
    st.cz = c.z;
    switch (d.kind) {
        case ColliderKind::Sphere: {
            st.box = false;
            st.radius = std::max(0.0f, d.radius);
            st.yMin = c.y - st.radius;
            st.yMax = c.y + st.radius;
            break;
        }
        case ColliderKind::Capsule: {
            st.box = false;
            st.radius = std::max(0.0f, d.radius);
            const float half = std::max(d.height * 0.5f, st.radius);
            st.yMin = c.y - half;
            st.yMax = c.y + half;
            break;
        }
        case ColliderKind::Box: {
            st.box = true;
            st.hx = std::abs(d.size.x) * 0.5f;
            st.hz = std::abs(d.size.z) * 0.5f;
            st.cos = std::cos(d.yaw);
            st.sin = std::sin(d.yaw);
            const float hy = std::abs(d.size.y) * 0.5f;
            st.yMin = c.y - hy;
            st.yMax = c.y + hy;
            break;
        }
    }
}

void PhysicsWorld::RefreshHot(uint32_t index) {
    RefreshCrowdMember(index);
    const Shape& s = _shapes[index];
    ShapeHot h;
    if (!s.alive || !s.def.enabled) {
        _finder.SetShape(index, h);
        return;
    }
    const ShapeState& st = s.state;
    h.body = s.body;
    h.layer = uint8_t(s.def.layer);
    h.flags = uint8_t(kHotLive | (s.def.isTrigger ? kHotTrigger : 0) | (st.box ? kHotBox : 0) |
                      (s.def.reportsCollisions ? kHotReports : 0));
    h.offsetX = s.def.offset.x;
    h.offsetY = s.def.offset.y;
    h.offsetZ = s.def.offset.z;
    h.radius = st.radius;
    h.halfY = (st.yMax - st.yMin) * 0.5f;
    const PlaneBox box = BoxOf(st, 0.0f);
    h.extentX = (box.maxX - box.minX) * 0.5f;
    h.extentZ = (box.maxZ - box.minZ) * 0.5f;
    _finder.SetShape(index, h);
}

void PhysicsWorld::RefreshAllShapes() {
    for (uint32_t i = 0; i < _shapes.size(); ++i) {
        Shape& s = _shapes[i];
        if (!s.alive || !s.def.enabled) continue;
        if (s.def.kind == ColliderKind::Box) {
            RefreshShape(i);
            continue;
        }
        // Circles: only the centre and height range follow the body.
        glm::vec3 c = s.def.offset;
        if (s.body != kNone) c += _bodies[s.body].position;
        const float dy = c.y - (s.state.yMin + s.state.yMax) * 0.5f;
        s.state.cx = c.x;
        s.state.cz = c.z;
        s.state.yMin += dy;
        s.state.yMax += dy;
    }
}

PhysicsWorld::PlaneBox PhysicsWorld::BoxOf(const ShapeState& s, float margin) const {
    float ex, ez;
    if (s.box) {
        ex = s.hx * std::abs(s.cos) + s.hz * std::abs(s.sin);
        ez = s.hx * std::abs(s.sin) + s.hz * std::abs(s.cos);
    } else {
        ex = ez = s.radius;
    }
    ex += margin;
    ez += margin;
    return {s.cx - ex, s.cz - ez, s.cx + ex, s.cz + ez};
}

// ---------------------------------------------------------------- narrow phase

PhysicsWorld::Separation PhysicsWorld::Separate(const ShapeState& a, const ShapeState& b, uint32_t ia,
                                                uint32_t ib) {
    Separation r{};
    if (!a.box && !b.box) {
        const float dx = b.cx - a.cx, dz = b.cz - a.cz;
        const float d2 = dx * dx + dz * dz;
        if (d2 > 1e-12f) {
            const float d = std::sqrt(d2);
            r.nx = dx / d;
            r.nz = dz / d;
            r.distance = d - a.radius - b.radius;
        } else {
            // Coincident centres: a direction from the pair's indices, so that a heap of
            // bodies spawned on one point spreads out instead of moving as a line.
            const float angle = float((ia * 2654435761u) ^ (ib * 40503u)) * (6.2831853f / 4294967296.0f);
            r.nx = std::cos(angle);
            r.nz = std::sin(angle);
            r.distance = -a.radius - b.radius;
        }
        r.px = a.cx + r.nx * (a.radius + r.distance * 0.5f);
        r.pz = a.cz + r.nz * (a.radius + r.distance * 0.5f);
        return r;
    }
    if (a.box != b.box) {
        const ShapeState& box = a.box ? a : b;
        const ShapeState& circle = a.box ? b : a;
        float lx, lz;
        ToLocal(box.cos, box.sin, circle.cx - box.cx, circle.cz - box.cz, lx, lz);
        const float qx = std::clamp(lx, -box.hx, box.hx);
        const float qz = std::clamp(lz, -box.hz, box.hz);
        float nlx, nlz, dist;
        const float ox = lx - qx, oz = lz - qz;
        const float o2 = ox * ox + oz * oz;
        if (o2 > 1e-12f) {
            const float d = std::sqrt(o2);
            nlx = ox / d;
            nlz = oz / d;
            dist = d - circle.radius;
        } else {
            // Centre inside the box: leave through the nearest face.
            const float fx = box.hx - std::abs(lx), fz = box.hz - std::abs(lz);
            if (fx <= fz) {
                nlx = lx >= 0 ? 1.0f : -1.0f;
                nlz = 0;
                dist = -fx - circle.radius;
            } else {
                nlx = 0;
                nlz = lz >= 0 ? 1.0f : -1.0f;
                dist = -fz - circle.radius;
            }
        }
        float nx, nz, px, pz;
        ToWorld(box.cos, box.sin, nlx, nlz, nx, nz);  // box -> circle
        ToWorld(box.cos, box.sin, qx, qz, px, pz);
        r.distance = dist;
        r.nx = a.box ? nx : -nx;
        r.nz = a.box ? nz : -nz;
        r.px = box.cx + px;
        r.pz = box.cz + pz;
        return r;
    }
    // Box against box: separating axes of both boxes; the axis of least overlap wins.
    const float dx = b.cx - a.cx, dz = b.cz - a.cz;
    const float axes[4][2] = {{a.cos, -a.sin}, {a.sin, a.cos}, {b.cos, -b.sin}, {b.sin, b.cos}};
    r.distance = -kInfinity;
    for (const auto& axis : axes) {
        const float ux = axis[0], uz = axis[1];
        const float ra = a.hx * std::abs(ux * a.cos - uz * a.sin) + a.hz * std::abs(ux * a.sin + uz * a.cos);
        const float rb = b.hx * std::abs(ux * b.cos - uz * b.sin) + b.hz * std::abs(ux * b.sin + uz * b.cos);
        const float proj = ux * dx + uz * dz;
        const float sep = std::abs(proj) - ra - rb;
        if (sep > r.distance) {
            r.distance = sep;
            const float sign = proj >= 0 ? 1.0f : -1.0f;
            r.nx = ux * sign;
            r.nz = uz * sign;
        }
    }
    r.px = (a.cx + b.cx) * 0.5f;
    r.pz = (a.cz + b.cz) * 0.5f;
    return r;
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    Integrate(dt);
    if (_crowd.MemberCount() > 1) _crowd.Separate(_solverStage.Bodies());
    CollectPairs();
    SolveSeparation();
    UpdateContacts();
    // Bodies moved; the first query brings what it reads up to date.
    _queryDirty = true;
}

void PhysicsWorld::Integrate(float dt) {
    // Each body's flat solver copy (one extra fixed slot for "no body") is written as it is
    // integrated, so that the pair search and the passes run over small records without
    // branches on missing bodies.
    const size_t bodyCount = _bodies.size();
    std::vector<SolverBody>& solverBodies = _solverStage.Bodies();
    solverBodies.resize(bodyCount + 1);
    for (size_t i = 0; i < bodyCount; ++i) {
        Body& b = _bodies[i];
        if (b.alive) {
            if (b.type == BodyType::Dynamic) {
                glm::vec3 accel = b.forces * b.inverseMass + b.acceleration;
                if (b.useGravity) accel += _gravity;
                b.velocity += accel * dt;
                if (b.damping > 0.0f) b.velocity *= 1.0f / (1.0f + b.damping * dt);
            }
            b.forces = glm::vec3(0.0f);
            b.acceleration = glm::vec3(0.0f);
            if (b.hasTarget) {
                b.position = b.target;
                b.hasTarget = false;
            } else {
                b.position += b.velocity * dt;
            }
            // Bodies under gravity come down to the ground and stay on it.
            if (b.type == BodyType::Dynamic && b.useGravity && b.position.y < 0.0f) {
                b.position.y = 0.0f;
                if (b.velocity.y < 0.0f) b.velocity.y = 0.0f;
            }
        }
        const bool moves = b.alive && b.type == BodyType::Dynamic;
        solverBodies[i] = {b.position.x,
                           b.position.z,
                           b.velocity.x,
                           b.velocity.z,
                           moves ? b.inverseMass : 0.0f,
                           b.position.y,
                           0};
    }
    solverBodies[bodyCount] = {0, 0, 0, 0, 0, 0, 0};
}

void PhysicsWorld::EnsureQueryIndex() {
    if (!_queryDirty) return;
    RefreshAllShapes();
    if (_finder.IsStale()) LayOutTablesForQueries();
    _queryOutsiders.clear();
    _finder.AppendOutsiders(
        [&](uint32_t body, float& x, float& z) {
            x = _bodies[body].position.x;
            z = _bodies[body].position.z;
        },
        _queryOutsiders);
    SortOutsiders();
    _queryBoundsKnown = 0;
    _queryDirty = false;
}

void PhysicsWorld::LayOutTablesForQueries() {
    // The bodies where they stand, as the step hands them to the finder (the last one the
    // fixed slot).
    _queryBodies.resize(_bodies.size() + 1);
    for (size_t i = 0; i < _bodies.size(); ++i) {
        const Body& b = _bodies[i];
        const bool moves = b.alive && b.type == BodyType::Dynamic;
        _queryBodies[i] = {b.position.x, b.position.z, 0, 0, moves ? b.inverseMass : 0.0f, b.position.y, 0};
    }
    _queryBodies[_bodies.size()] = {0, 0, 0, 0, 0, 0, 0};
    _finder.BuildForQueries(_queryBodies);
}

void PhysicsWorld::SortOutsiders() {
    // Small: no wider than a cell. A box that is not a number meets nothing.
    const float margin = _finder.PairMargin(), smallWidth = _finder.CellSize();
    _queryLarge.clear();
    _querySmall.clear();
    _querySmallWidth = 0.0f;
    for (const uint32_t shape : _queryOutsiders) {
        const PlaneBox box = BoxOf(_shapes[shape].state, margin);
        if (!(box.minX <= box.maxX && box.minZ <= box.maxZ)) continue;
        const float width = std::max(box.maxX - box.minX, box.maxZ - box.minZ);
        if (width > smallWidth) {
            _queryLarge.push_back(shape);
        } else {
            _querySmall.push_back({box.minX, shape});
            _querySmallWidth = std::max(_querySmallWidth, box.maxX - box.minX);
        }
    }
    std::sort(_querySmall.begin(), _querySmall.end(), [](const Outsider& l, const Outsider& r) {
        return l.minX < r.minX || (l.minX == r.minX && l.shape < r.shape);
    });
}

template <typename Test>
void PhysicsWorld::VisitOutsiders(float minX, float maxX, Test&& test) const {
    for (const uint32_t shape : _queryLarge) test(shape);
    const float from = minX - _querySmallWidth;
    auto k = std::lower_bound(_querySmall.begin(), _querySmall.end(), from,
                              [](const Outsider& o, float x) { return o.minX < x; });
    for (; k != _querySmall.end() && k->minX <= maxX; ++k) test(k->shape);
}

const PhysicsWorld::PlaneBox& PhysicsWorld::QueryBounds(int group) {
    if (!((_queryBoundsKnown >> group) & 1u)) {
        _queryBounds[group] = _finder.BoundsOfGroup(group);
        _queryBoundsKnown |= 1u << group;
    }
    return _queryBounds[group];
}

void PhysicsWorld::CollectPairs() {
    _finder.Collect(_solverStage.Bodies());
    ForwardForgotten();
}

void PhysicsWorld::LeaveList(uint32_t shape, bool fresh) {
    _finder.LeaveList(shape, fresh);
    ForwardForgotten();
}

void PhysicsWorld::ForwardForgotten() {
    // Kept pairs the finder made harmless move nothing in the solver's batches either.
    std::vector<PairFinder::Forgotten>& forgotten = _finder.TakeForgotten();
    for (const PairFinder::Forgotten& f : forgotten) _solverStage.Forget(f.solverPair, f.build, f.fixedSlot);
    forgotten.clear();
}

void PhysicsWorld::SolveSeparation() {
    std::vector<SolverPair>& pairs = _finder.SolverPairs();
    _solverStage.SetGaps(_contactOffset, _finder.PairMargin());
    _solverStage.Solve(pairs.data(), uint32_t(pairs.size()), _finder.KeptSolverPairs(), _finder.Builds(),
                       _solverIterations, &PhysicsWorld::SeparatePair, this);
    const std::vector<SolverBody>& solved = _solverStage.Bodies();
    for (size_t i = 0, n = _bodies.size(); i < n; ++i) {
        const SolverBody& sb = solved[i];
        if (sb.inverseMass <= 0.0f) continue;
        Body& b = _bodies[i];
        b.position.x = sb.x;
        b.position.z = sb.z;
        b.velocity.x = sb.vx;
        b.velocity.z = sb.vz;
    }
}

PhysicsWorld::Separation PhysicsWorld::SeparatePair(const void* context, uint32_t pair, float ax, float az,
                                                    float bx, float bz) {
    // The step's states of the pair's shapes with their centres where the solver has them.
    const PhysicsWorld& world = *static_cast<const PhysicsWorld*>(context);
    const Pair& p = world._finder.Pairs()[pair];
    ShapeState a = world._shapes[p.a].state, b = world._shapes[p.b].state;
    a.cx = ax;
    a.cz = az;
    b.cx = bx;
    b.cz = bz;
    return Separate(a, b, p.a, p.b);
}

PhysicsWorld::ShapeState PhysicsWorld::CurrentState(uint32_t index) const {
    // The step's state moved to where the body stands now (only the centre and the height
    // range follow the body during a step).
    const Shape& s = _shapes[index];
    ShapeState st = s.state;
    glm::vec3 c = s.def.offset;
    if (s.body != kNone) c += _bodies[s.body].position;
    const float dy = c.y - (st.yMin + st.yMax) * 0.5f;
    st.cx = c.x;
    st.cz = c.z;
    st.yMin += dy;
    st.yMax += dy;
    return st;
}

void PhysicsWorld::FindTouchingPairs() {
    const std::vector<SolverPair>& solid = _finder.SolverPairs();
    const std::vector<Pair>& pairs = _finder.Pairs();
    _solverStage.FindTouching(solid.data(), uint32_t(solid.size()), pairs.data(), _contacts.TouchingSolids(),
                              &PhysicsWorld::SeparatePair, this);
    std::vector<uint64_t>& touchTrigger = _contacts.TouchingTriggers();
    touchTrigger.clear();
    // A skill's trigger in the crowd pairs with a thousand shapes a step, spread all over the
    // shape and body records, which a big world does not keep in the caches. Two circles are
    // tested from the finder's small per-shape records and the solver's bodies (where the solve
    // left them, as the bodies stand now), and only for their distance: the same centres
    // (offset plus position), radii and arithmetic as Separate, so the same answer, without
    // its normal and contact point. A box (the screen volume, a few big boxes) is read in full.
    _triggerPairs.clear();
    for (const uint32_t k : _finder.TriggerPairs())
        if (pairs[k].trigger) _triggerPairs.push_back(k);
    const std::vector<SolverBody>& bodies = _solverStage.Bodies();
    const auto centre = [&](const ShapeHot& h, float& x, float& z) {
        x = h.offsetX;
        z = h.offsetZ;
        if (h.body != kNone) {
            x += bodies[h.body].x;
            z += bodies[h.body].z;
        }
    };
    constexpr size_t kShapesAhead = 8, kBodiesAhead = 4;
    const size_t count = _triggerPairs.size();
    for (size_t t = 0; t < count; ++t) {
        if (t + kShapesAhead < count) {
            const Pair& ahead = pairs[_triggerPairs[t + kShapesAhead]];
            Prefetch(&_finder.Hot(ahead.a));
            Prefetch(&_finder.Hot(ahead.b));
        }
        if (t + kBodiesAhead < count) {
            const Pair& ahead = pairs[_triggerPairs[t + kBodiesAhead]];
            for (const uint32_t shape : {ahead.a, ahead.b})
                if (const uint32_t body = _finder.Hot(shape).body; body != kNone) Prefetch(&bodies[body]);
        }
        const Pair& pair = pairs[_triggerPairs[t]];
        const ShapeHot& ha = _finder.Hot(pair.a);
        const ShapeHot& hb = _finder.Hot(pair.b);
        const bool boxA = (ha.flags & kHotBox) != 0, boxB = (hb.flags & kHotBox) != 0;
        bool touching;
        if (!boxA && !boxB) {
            float ax, az, bx, bz;
            centre(ha, ax, az);
            centre(hb, bx, bz);
            const float dx = bx - ax, dz = bz - az;
            const float d2 = dx * dx + dz * dz;
            touching = (d2 > 1e-12f ? std::sqrt(d2) - ha.radius - hb.radius : -ha.radius - hb.radius) <= 0.0f;
        } else if (boxA != boxB) {
            // Separate's box and circle, its distance only.
            const ShapeState box = CurrentState(boxA ? pair.a : pair.b);
            const ShapeHot& circle = boxA ? hb : ha;
            float cx, cz, lx, lz;
            centre(circle, cx, cz);
            ToLocal(box.cos, box.sin, cx - box.cx, cz - box.cz, lx, lz);
            const float ox = lx - std::clamp(lx, -box.hx, box.hx), oz = lz - std::clamp(lz, -box.hz, box.hz);
            const float o2 = ox * ox + oz * oz;
            float distance;
            if (o2 > 1e-12f) {
                distance = std::sqrt(o2) - circle.radius;
            } else {
                const float fx = box.hx - std::abs(lx), fz = box.hz - std::abs(lz);
                distance = fx <= fz ? -fx - circle.radius : -fz - circle.radius;
            }
            touching = distance <= 0.0f;
        } else {
            touching = Separate(CurrentState(pair.a), CurrentState(pair.b), pair.a, pair.b).distance <= 0.0f;
        }
        if (touching) touchTrigger.push_back(ContactTracker::Key(pair.a, pair.b));
    }
}

void PhysicsWorld::UpdateContacts() {
    FindTouchingPairs();
    _contacts.Compare(uint32_t(_shapes.size()));
    for (const uint64_t key : _contacts.TriggerEnters()) PushEnter(key, true);
    // The shape records of a few pairs ahead are fetched early: the records of a big world do
    // not stay in the caches, and each begin reads both of its shapes and bodies.
    const std::vector<uint64_t>& begins = _contacts.SolidBegins();
    constexpr size_t kAhead = 4;
    auto fetch = [&](uint64_t key) {
        for (const uint32_t shape : {ContactTracker::First(key), ContactTracker::Second(key)}) {
            const Shape& sh = _shapes[shape];
            Prefetch(&sh);
            Prefetch(reinterpret_cast<const char*>(&sh) + sizeof(Shape) - 1);
            if (sh.body != kNone) Prefetch(&_bodies[sh.body]);
        }
    };
    for (size_t k = 0; k < std::min(kAhead, begins.size()); ++k) fetch(begins[k]);
    for (size_t k = 0; k < begins.size(); ++k) {
        if (k + kAhead < begins.size()) fetch(begins[k + kAhead]);
        PushEnter(begins[k], false);
    }
    for (const uint64_t key : _contacts.TriggerExits()) PushExit(key);
}

void PhysicsWorld::PushEnter(uint64_t key, bool trigger) {
    const uint32_t a = ContactTracker::First(key), b = ContactTracker::Second(key);
    const Shape& sa = _shapes[a];
    const Shape& sb = _shapes[b];
    const ShapeState stA = CurrentState(a), stB = CurrentState(b);
    const Separation sep = Separate(stA, stB, a, b);
    PhysicsEvent e;
    e.type = trigger ? PhysicsEventType::TriggerEnter : PhysicsEventType::CollisionEnter;
    e.a = IdOf(a);
    e.b = IdOf(b);
    e.userA = sa.def.userData;
    e.userB = sb.def.userData;
    const float y = (std::max(stA.yMin, stB.yMin) + std::min(stA.yMax, stB.yMax)) * 0.5f;
    e.point = {sep.px, y, sep.pz};
    e.normal = {sep.nx, 0.0f, sep.nz};
    const glm::vec3 va = sa.body != kNone ? _bodies[sa.body].velocity : glm::vec3(0.0f);
    const glm::vec3 vb = sb.body != kNone ? _bodies[sb.body].velocity : glm::vec3(0.0f);
    e.relativeVelocity = vb - va;
    _events.push_back(e);
}

void PhysicsWorld::PushExit(uint64_t key) {
    const uint32_t a = ContactTracker::First(key), b = ContactTracker::Second(key);
    PhysicsEvent e;
    e.type = PhysicsEventType::TriggerExit;
    e.a = IdOf(a);
    e.b = IdOf(b);
    e.userA = _shapes[a].def.userData;
    e.userB = _shapes[b].def.userData;
    _events.push_back(e);
}

void PhysicsWorld::DropContacts(uint32_t shape) {
    // Trigger contacts end here with their exits; solid ones end silently, at the next step.
    _droppedExits.clear();
    _contacts.Drop(shape, _droppedExits);
    for (const uint64_t key : _droppedExits) PushExit(key);
}

// ---------------------------------------------------------------- queries

namespace {

// Ray against a vertical prism over [yMin, yMax]; returns the entry distance.
template <typename State>
bool RayPrism(const State& s, const glm::vec3& o, const glm::vec3& d, float& tHit, glm::vec3& normal) {
    float ty0 = -kInfinity, ty1 = kInfinity;
    if (std::abs(d.y) < 1e-8f) {
        if (o.y < s.yMin || o.y > s.yMax) return false;
    } else {
        const float t1 = (s.yMin - o.y) / d.y, t2 = (s.yMax - o.y) / d.y;
        ty0 = std::min(t1, t2);
        ty1 = std::max(t1, t2);
    }
    float t0 = -kInfinity, t1 = kInfinity;
    float nx = 0, nz = 0;
    if (!s.box) {
        const float fx = o.x - s.cx, fz = o.z - s.cz;
        const float a = d.x * d.x + d.z * d.z;
        const float c = fx * fx + fz * fz - s.radius * s.radius;
        if (a < 1e-12f) {
            if (c > 0) return false;
        } else {
            const float b = fx * d.x + fz * d.z;
            const float disc = b * b - a * c;
            if (disc < 0) return false;
            const float sq = std::sqrt(disc);
            t0 = (-b - sq) / a;
            t1 = (-b + sq) / a;
            if (s.radius > 0) {
                nx = (fx + d.x * t0) / s.radius;
                nz = (fz + d.z * t0) / s.radius;
            }
        }
    } else {
        float lox, loz, ldx, ldz;
        ToLocal(s.cos, s.sin, o.x - s.cx, o.z - s.cz, lox, loz);
        ToLocal(s.cos, s.sin, d.x, d.z, ldx, ldz);
        const float lo[2] = {lox, loz}, ld[2] = {ldx, ldz}, h[2] = {s.hx, s.hz};
        int enterAxis = -1;
        float enterSign = 0;
        for (int axis = 0; axis < 2; ++axis) {
            if (std::abs(ld[axis]) < 1e-12f) {
                if (lo[axis] < -h[axis] || lo[axis] > h[axis]) return false;
                continue;
            }
            float a0 = (-h[axis] - lo[axis]) / ld[axis], a1 = (h[axis] - lo[axis]) / ld[axis];
            float sign = -1.0f;
            if (a0 > a1) {
                std::swap(a0, a1);
                sign = 1.0f;
            }
            if (a0 > t0) {
                t0 = a0;
                enterAxis = axis;
                enterSign = sign;
            }
            t1 = std::min(t1, a1);
        }
        if (enterAxis >= 0) {
            const float lnx = enterAxis == 0 ? enterSign : 0.0f, lnz = enterAxis == 1 ? enterSign : 0.0f;
            ToWorld(s.cos, s.sin, lnx, lnz, nx, nz);
        }
    }
    const float enter = std::max(ty0, t0), exit = std::min(ty1, t1);
    if (enter > exit || enter < 0.0f) return false;  // missed, behind, or starting inside
    tHit = enter;
    if (ty0 >= t0)
        normal = {0.0f, d.y > 0 ? -1.0f : 1.0f, 0.0f};
    else
        normal = {nx, 0.0f, nz};
    return true;
}

}  // namespace

template <typename Test>
void PhysicsWorld::RayThroughGroup(int g, const glm::vec3& origin, const glm::vec3& d, const float& best,
                                   Test&& test) {
    // The group's table is walked along the ray in pieces two cells long, until a hit is
    // nearer than the next piece: a shape hit at distance t has its item over the point at t.
    const float planeLength = std::sqrt(d.x * d.x + d.z * d.z);
    const PlaneBox& bounds = QueryBounds(g);
    if (!(bounds.minX <= bounds.maxX)) return;
    if (planeLength < 1e-8f) {
        _finder.VisitItems({origin.x, origin.z, origin.x, origin.z}, 1u << g, test);
        return;
    }
    // Clip to the group's items so an endless ray stops where they end.
    float tStart = 0.0f, tEnd = best;
    const float o[2] = {origin.x, origin.z}, dd[2] = {d.x, d.z};
    const float lo[2] = {bounds.minX, bounds.minZ}, hi[2] = {bounds.maxX, bounds.maxZ};
    bool inside = true;
    for (int axis = 0; axis < 2 && inside; ++axis) {
        if (std::abs(dd[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) inside = false;
            continue;
        }
        float a0 = (lo[axis] - o[axis]) / dd[axis], a1 = (hi[axis] - o[axis]) / dd[axis];
        if (a0 > a1) std::swap(a0, a1);
        tStart = std::max(tStart, a0);
        tEnd = std::min(tEnd, a1);
    }
    if (!inside || !(tStart <= tEnd)) return;
    const float piece = 2.0f * _finder.CellOfGroup(g) / planeLength;
    const double pieces = std::ceil(double(tEnd - tStart) / double(piece));
    if (!(pieces <= double(_finder.ItemsOfGroup(g)))) {
        _finder.VisitGroup(g, test);  // a ray across most of the table: every item once
        return;
    }
    for (int64_t k = 0, count = std::max<int64_t>(1, int64_t(pieces)); k < count; ++k) {
        const float ta = tStart + float(k) * piece;
        if (k > 0 && best <= ta) break;
        const float tb = std::min(tStart + float(k + 1) * piece, tEnd);
        const float ax = origin.x + d.x * ta, az = origin.z + d.z * ta;
        const float bx = origin.x + d.x * tb, bz = origin.z + d.z * tb;
        _finder.VisitItems({std::min(ax, bx), std::min(az, bz), std::max(ax, bx), std::max(az, bz)}, 1u << g,
                           test);
    }
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, PhysicsRayHit& hit, bool hitTriggers) {
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 1e-8f) || !(maxDistance > 0.0f)) return false;
    const glm::vec3 d = direction / length;
    EnsureQueryIndex();
    if (_visitStamp.size() < _shapes.size()) _visitStamp.resize(_shapes.size(), 0);
    ++_visit;

    float best = maxDistance;
    uint32_t bestShape = kNone;
    glm::vec3 bestNormal{0.0f};
    auto test = [&](uint32_t index) {
        if (_visitStamp[index] == _visit) return;
        _visitStamp[index] = _visit;
        const Shape& s = _shapes[index];
        if (!s.alive || !s.def.enabled || !((layerMask >> s.def.layer) & 1u)) return;
        if (s.def.isTrigger && !hitTriggers) return;
        float t;
        glm::vec3 n;
        if (RayPrism(s.state, origin, d, t, n) && t <= best) {
            if (t == best && bestShape != kNone && index > bestShape) return;  // ties: lower index
            best = t;
            bestShape = index;
            bestNormal = n;
        }
    };
    // The shapes the tables leave out within the ray's reach along x (a shape whose box is not
    // a number is never hit).
    const float reachX = std::abs(d.x) * maxDistance;
    const float fromX = d.x < 0.0f ? origin.x - reachX : origin.x,
                toX = d.x < 0.0f ? origin.x : origin.x + reachX;
    VisitOutsiders(std::isnan(fromX) ? -kInfinity : fromX, std::isnan(toX) ? kInfinity : toX, test);

    for (uint32_t groups = layerMask & _finder.TableGroups(); groups != 0; groups &= groups - 1)
        RayThroughGroup(std::countr_zero(groups), origin, d, best, test);
    if (bestShape == kNone) return false;
    hit.shape = IdOf(bestShape);
    hit.userData = _shapes[bestShape].def.userData;
    hit.distance = best;
    hit.point = origin + d * best;
    hit.normal = bestNormal;
    return true;
}

size_t PhysicsWorld::OverlapCircle(const glm::vec3& center, float radius, uint32_t layerMask,
                                   std::vector<PhysicsShapeId>& out, bool includeTriggers) {
    out.clear();
    if (!(radius >= 0.0f)) return 0;
    EnsureQueryIndex();
    if (_visitStamp.size() < _shapes.size()) _visitStamp.resize(_shapes.size(), 0);
    ++_visit;
    ShapeState query;
    query.cx = center.x;
    query.cz = center.z;
    query.radius = radius;
    query.yMin = center.y - radius;
    query.yMax = center.y + radius;
    const PlaneBox box{center.x - radius, center.z - radius, center.x + radius, center.z + radius};
    const float margin = _finder.PairMargin();
    auto test = [&](uint32_t index) {
        if (_visitStamp[index] == _visit) return;
        _visitStamp[index] = _visit;
        const Shape& s = _shapes[index];
        if (!s.alive || !s.def.enabled || !box.Overlaps(BoxOf(s.state, margin))) return;
        if (!((layerMask >> s.def.layer) & 1u)) return;
        if (s.def.isTrigger && !includeTriggers) return;
        if (!VerticalOverlap(query, s.state)) return;
        if (Separate(query, s.state, kNone, index).distance > 0.0f) return;
        out.push_back(IdOf(index));
    };
    VisitOutsiders(box.minX, box.maxX, test);
    _finder.VisitItems(box, layerMask, test);
    std::sort(out.begin(), out.end(),
              [](const PhysicsShapeId& l, const PhysicsShapeId& r) { return l.index < r.index; });
    return out.size();
}

}  // namespace engine
