#pragma once
// Ground-plane physics: bodies move in (x, z) with a height y, shapes are circles (spheres,
// upright capsules) and boxes turned about the vertical axis, each solid or a trigger.
//
// One Step(dt):
//   1. integrate bodies (forces, gravity on the height, damping, MovePosition targets);
//   2. find the candidate pairs (layer matrix applied). The pair list is kept from step to step: it is built
//   with every box
//      widened by a skin, and stays a superset of the pairs within the pair margin while no
//      body has strayed further than the skin from where it stood at the build. Shapes of
//      kinematic bodies, large shapes and shapes created or moved past the skin since the
//      build are paired afresh each step against the kept tables; a change to the shapes'
//      geometry, bodies or layers, or too many fresh shapes, rebuilds the list;
//      (with a crowd layer set, its members are first pushed apart among themselves, see
//      SetCrowdLayer);
//   3. push overlapping solid shapes apart (dynamic bodies share the push by inverse mass,
//      kinematic bodies and shapes without a body never move) and stop approach velocities;
//   4. compare the touching pairs with the previous step: trigger enter/exit and
//      collision-begin events, in a deterministic order, appended to Events().
// Removing or disabling a shape that touches others appends its exit events at once.
// The queries read the pair finder's cell tables, plus a short list of the shapes those leave
// out (kinematic, large and fresh shapes, bodies moved past the skin since the step), which
// they test one by one: the world keeps one index of its shapes.
// Nothing is allocated per step once the arrays have grown to the scene's size.
#include "engine/physics/ContactSolver.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/CrowdSeparation.h"
#include "engine/physics/PairFinder.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/StepRecords.h"

#include <cstdint>
#include <vector>

namespace engine {

class PhysicsWorld {
  public:
    explicit PhysicsWorld(float cellSize = 1.5f);

    // --- settings ---
    void SetCellSize(float cellSize);
    // How far a body may stray from where it stood when the pair list was built before its
    // shapes are paired afresh. Larger keeps the list longer but lists more pairs; 0 rebuilds
    // the list every step.
    void SetPairSkin(float skin);
    // Layers 0..31. Ignored pairs neither collide nor trigger. Symmetric.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // The crowd layer (-1: none): the solid circles of that layer on bodies meet each other
    // only through a one-pass soft separation (CrowdSeparation), run after the bodies move and
    // before the pairs are found, instead of the pair finder and the solver: no pairs, contacts
    // or events between them. What they meet on other layers is paired and solved as before.
    // Far cheaper in a packed crowd, and looser: overlaps shrink over a few steps.
    void SetCrowdLayer(int layer);
    int CrowdLayer() const { return _crowdLayer; }
    // What the crowd's last pass found (pairs overlapping, their mean overlap over the sum of
    // their radii) and how many members it has.
    const CrowdSeparation& Crowd() const { return _crowd; }

    // --- bodies ---
    PhysicsBodyId CreateBody(const PhysicsBodyDef& def);
    // The body's shapes stay in the world as static shapes where they stand.
    void DestroyBody(PhysicsBodyId id);
    bool IsValid(PhysicsBodyId id) const;

    // The accessors game code calls per body and step are inline.
    glm::vec3 BodyPosition(PhysicsBodyId id) const {
        const Body* b = GetBody(id);
        return b ? b->position : glm::vec3(0.0f);
    }
    // Teleport; a MovePosition given before still applies at the next step.
    void SetBodyPosition(PhysicsBodyId id, const glm::vec3& position);
    glm::vec3 BodyVelocity(PhysicsBodyId id) const {
        const Body* b = GetBody(id);
        return b ? b->velocity : glm::vec3(0.0f);
    }
    void SetBodyVelocity(PhysicsBodyId id, const glm::vec3& velocity) {
        if (Body* b = GetBody(id)) b->velocity = velocity;
    }
    // Moves the body to `position` during the next step (kinematic and dynamic bodies).
    void MovePosition(PhysicsBodyId id, const glm::vec3& position);
    // Ignored on kinematic bodies, as are gravity and damping.
    void AddForce(PhysicsBodyId id, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void SetBodyType(PhysicsBodyId id, BodyType type);
    void SetMass(PhysicsBodyId id, float mass);
    void SetLinearDamping(PhysicsBodyId id, float damping);
    void SetUseGravity(PhysicsBodyId id, bool useGravity);

    // --- shapes ---
    // `body` may be invalid: the shape is static and `def.offset` is its world centre.
    PhysicsShapeId CreateShape(PhysicsBodyId body, const PhysicsShapeDef& def);
    void DestroyShape(PhysicsShapeId id);
    bool IsValid(PhysicsShapeId id) const;
    const PhysicsShapeDef& ShapeDef(PhysicsShapeId id) const;
    // Changes geometry, offset, trigger flag, layer and user data; `enabled` goes through
    // SetShapeEnabled. Contacts that no longer hold end at the next step.
    void UpdateShape(PhysicsShapeId id, const PhysicsShapeDef& def);
    void SetShapeEnabled(PhysicsShapeId id, bool enabled);
    // Re-attaches a shape (an invalid body makes it static, keeping its world centre).
    void SetShapeBody(PhysicsShapeId id, PhysicsBodyId body);
    // World centre: body position + offset for attached shapes.
    glm::vec3 ShapeCenter(PhysicsShapeId id) const;
    // The point of the shape (a vertical prism) nearest to `point`; `point` itself if inside.
    glm::vec3 ClosestPoint(PhysicsShapeId id, const glm::vec3& point) const;

    // --- simulation ---
    void Step(float dt);
    const std::vector<PhysicsEvent>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }

    // --- queries (against the positions of the last step or later teleports) ---
    // Nearest shape hit by the ray within maxDistance whose layer is in layerMask. Shapes are
    // vertical prisms (circles extruded over their height); a ray starting inside one does not
    // hit it.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 PhysicsRayHit& hit, bool hitTriggers = true);
    // Enabled shapes overlapping the sphere (tested as a circle with the sphere's height
    // range), in shape order. Returns how many were written to `out` (cleared first).
    size_t OverlapCircle(const glm::vec3& center, float radius, uint32_t layerMask,
                         std::vector<PhysicsShapeId>& out, bool includeTriggers = true);

    // Touching pairs of the last step, less those of shapes removed or disabled since.
    size_t ContactCount() const { return _contacts.ContactCount(); }
    // Pairs the last step examined (boxes within the pair margin), and the solid ones of them.
    // With a kept list these include the skin's pairs and the slots of pairs that ended.
    size_t CandidatePairCount() const { return _finder.Pairs().size(); }
    size_t SolidPairCount() const { return _finder.SolverPairs().size(); }
    // Steps that rebuilt the pair list since the world was made, and the shapes paired afresh
    // at the last step.
    uint64_t PairListRebuilds() const { return _finder.Builds(); }
    size_t FreshShapeCount() const { return _finder.FreshShapeCount(); }

  private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Body {
        glm::vec3 position{0.0f}, velocity{0.0f};
        glm::vec3 forces{0.0f}, acceleration{0.0f};
        glm::vec3 target{0.0f};
        float mass = 1.0f, inverseMass = 1.0f, damping = 0.0f;
        void* userData = nullptr;
        uint32_t generation = 0;
        uint32_t shapes = 0;  // live shapes attached, so that destroying a bare body skips the search
        BodyType type = BodyType::Dynamic;
        bool alive = false, useGravity = true, hasTarget = false;
    };

    using ShapeState = physics_step::ShapeState;
    using Separation = physics_step::Separation;
    using Pair = physics_step::Pair;
    using SolverPair = physics_step::SolverPair;
    using SolverBody = physics_step::SolverBody;
    using ShapeHot = physics_step::ShapeHot;
    using PlaneBox = physics_step::PlaneBox;
    static constexpr uint8_t kHotLive = physics_step::kHotLive, kHotTrigger = physics_step::kHotTrigger,
                             kHotBox = physics_step::kHotBox, kHotReports = physics_step::kHotReports;

    struct Shape {
        PhysicsShapeDef def;
        ShapeState state;
        uint32_t body = kNone;
        uint32_t generation = 0;
        bool alive = false;
    };

    Body* GetBody(PhysicsBodyId id) {
        if (id.index >= _bodies.size()) return nullptr;
        Body& b = _bodies[id.index];
        return b.alive && b.generation == id.generation ? &b : nullptr;
    }
    const Body* GetBody(PhysicsBodyId id) const { return const_cast<PhysicsWorld*>(this)->GetBody(id); }
    Shape* GetShape(PhysicsShapeId id);
    const Shape* GetShape(PhysicsShapeId id) const;
    PhysicsShapeId IdOf(uint32_t shape) const { return {shape, _shapes[shape].generation}; }

    void Integrate(float dt);
    void RefreshShape(uint32_t index);
    void RefreshShapeState(Shape& shape) const;
    void RefreshAllShapes();
    void RefreshHot(uint32_t index);
    void RefreshCrowdMember(uint32_t index);
    void EnsureQueryIndex();
    void LayOutTablesForQueries();
    void SortOutsiders();
    const PlaneBox& QueryBounds(int group);
    // Calls test(shape) for the items of group g's table along the ray (d of unit length) up to
    // `best`, which test() shortens as it finds nearer hits.
    template <typename Test>
    void RayThroughGroup(int g, const glm::vec3& origin, const glm::vec3& d, const float& best, Test&& test);
    // Calls test(shape) for the shapes the tables leave out whose boxes may reach [minX, maxX].
    template <typename Test>
    void VisitOutsiders(float minX, float maxX, Test&& test) const;
    void CollectPairs();
    void SolveSeparation();
    void FindTouchingPairs();
    void UpdateContacts();
    void PushEnter(uint64_t key, bool trigger);
    void PushExit(uint64_t key);

    static Separation Separate(const ShapeState& a, const ShapeState& b, uint32_t ia, uint32_t ib);
    // The solver's callback for box pairs: Separate for the shapes of a pair at given centres.
    static Separation SeparatePair(const void* world, uint32_t pair, float ax, float az, float bx, float bz);
    static bool VerticalOverlap(const ShapeState& a, const ShapeState& b) {
        // Strict: a body standing on a surface (sharing only the boundary) does not touch it.
        return a.yMin < b.yMax && b.yMin < a.yMax;
    }
    PlaneBox BoxOf(const ShapeState& s, float margin) const;

    // The shape leaves the kept pair list (`fresh`: paired afresh from now on).
    void LeaveList(uint32_t shape, bool fresh);
    void ForwardForgotten();
    void DropContacts(uint32_t shape);
    ShapeState CurrentState(uint32_t index) const;

    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    int _solverIterations = 4;
    // Solid shapes this close count as touching, so resting contacts do not flicker.
    static constexpr float kContactOffset = 0.01f;
    float _contactOffset = kContactOffset;

    std::vector<Body> _bodies;
    std::vector<uint32_t> _freeBodies;
    std::vector<Shape> _shapes;
    std::vector<uint32_t> _freeShapes;
    // Begins and ends of contacts between steps; the trigger exits of a shape just dropped.
    ContactTracker _contacts;
    std::vector<uint64_t> _droppedExits;
    std::vector<uint32_t> _triggerPairs;  // this step's trigger pairs (indices into the pair list)

    // What the queries read besides the finder's tables, brought up to date by the first query
    // after a step or a change: the shapes the tables leave out (up to several hundred in a big
    // crowd between two builds, so the small ones are sorted by the left side of their boxes
    // and a query reads only those within the widest of them; the large ones, a few sensors and
    // volumes, are tested one by one), the bodies where they stand (only for laying out a stale
    // list's tables), and per group the tables' bounds.
    struct Outsider {
        float minX;
        uint32_t shape;
    };
    bool _queryDirty = true;
    std::vector<uint32_t> _queryOutsiders, _queryLarge;
    std::vector<Outsider> _querySmall;
    float _querySmallWidth = 0.0f;  // the widest box of _querySmall
    std::vector<SolverBody> _queryBodies;
    PlaneBox _queryBounds[32];
    uint32_t _queryBoundsKnown = 0;  // bit g: _queryBounds[g] is up to date
    // The stages of a step after the bodies moved: pairs, solver, contacts (above).
    PairFinder _finder;
    ContactSolver _solverStage;
    std::vector<uint32_t> _visitStamp;  // per shape, for query de-duplication
    uint32_t _visit = 0;

    // The crowd layer's members and whether the layer ignored itself before it became one.
    int _crowdLayer = -1;
    bool _crowdLayerIgnoredItself = false;
    CrowdSeparation _crowd;

    std::vector<PhysicsEvent> _events;
};

}  // namespace engine
