#pragma once
// Ground-plane physics: bodies move in (x, z) with a height y, shapes are circles (spheres,
// upright capsules) and boxes turned about the vertical axis, each solid or a trigger.
//
// One Step(dt):
//   1. integrate bodies (forces, gravity on the height, damping, MovePosition targets);
//   2. find the candidate pairs (layer matrix applied; the query grid is rebuilt only when a
//      query needs it). The pair list is kept from step to step: it is built with every box
//      widened by a skin, and stays a superset of the pairs within the pair margin while no
//      body has strayed further than the skin from where it stood at the build. Shapes of
//      kinematic bodies, large shapes and shapes created or moved past the skin since the
//      build are paired afresh each step against the kept tables; a change to the shapes'
//      geometry, bodies or layers, or too many fresh shapes, rebuilds the list;
//   3. push overlapping solid shapes apart (dynamic bodies share the push by inverse mass,
//      kinematic bodies and shapes without a body never move) and stop approach velocities;
//   4. compare the touching pairs with the previous step: trigger enter/exit and
//      collision-begin events, in a deterministic order, appended to Events().
// Removing or disabling a shape that touches others appends its exit events at once.
// Nothing is allocated per step once the arrays have grown to the scene's size.
#include "engine/physics/ContactSolver.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SpatialGrid.h"
#include "engine/physics/StepRecords.h"

#include <cstdint>
#include <vector>

namespace engine {

class PhysicsWorld {
  public:
    explicit PhysicsWorld(float cellSize = 1.5f);

    // --- settings ---
    void SetCellSize(float cellSize);
    float CellSize() const { return _grid.CellSize(); }
    void SetGravity(const glm::vec3& gravity) { _gravity = gravity; }
    const glm::vec3& Gravity() const { return _gravity; }
    // Relaxation passes over the solid pairs per step; more packs tighter crowds cleaner.
    void SetSolverIterations(int iterations) { _solverIterations = iterations < 1 ? 1 : iterations; }
    int SolverIterations() const { return _solverIterations; }
    // How far a body may stray from where it stood when the pair list was built before its
    // shapes are paired afresh. Larger keeps the list longer but lists more pairs; 0 rebuilds
    // the list every step.
    void SetPairSkin(float skin);
    float PairSkin() const { return _skin; }
    // Layers 0..31. Ignored pairs neither collide nor trigger. Symmetric.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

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
    BodyType GetBodyType(PhysicsBodyId id) const;
    void SetBodyType(PhysicsBodyId id, BodyType type);
    float Mass(PhysicsBodyId id) const;
    void SetMass(PhysicsBodyId id, float mass);
    float LinearDamping(PhysicsBodyId id) const;
    void SetLinearDamping(PhysicsBodyId id, float damping);
    bool UseGravity(PhysicsBodyId id) const;
    void SetUseGravity(PhysicsBodyId id, bool useGravity);
    void* BodyUserData(PhysicsBodyId id) const;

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
    bool ShapeEnabled(PhysicsShapeId id) const;
    PhysicsBodyId ShapeBody(PhysicsShapeId id) const;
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

    size_t BodyCount() const { return _bodies.size() - _freeBodies.size(); }
    size_t ShapeCount() const { return _shapes.size() - _freeShapes.size(); }
    // Touching pairs of the last step, less those of shapes removed or disabled since.
    size_t ContactCount() const { return _contacts.ContactCount(); }
    // Pairs the last step examined (boxes within the pair margin), and the solid ones of them.
    // With a kept list these include the skin's pairs and the slots of pairs that ended.
    size_t CandidatePairCount() const { return _pairs.size(); }
    size_t SolidPairCount() const { return _solver.size(); }
    // Steps that rebuilt the pair list since the world was made, and the shapes paired afresh
    // at the last step.
    uint64_t PairListRebuilds() const { return _listRebuilds; }
    size_t FreshShapeCount() const { return _freshShapes.size(); }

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

    // What the pair search and the solver read per shape, kept apart from the definitions
    // so that a step streams small records; refreshed when a shape changes.
    struct ShapeHot {
        uint32_t body = kNone;
        uint8_t layer = 0;
        uint8_t flags = 0;  // kHotLive | kHotTrigger | kHotBox | kHotReports
        float offsetX = 0, offsetY = 0, offsetZ = 0;
        float radius = 0, halfY = 0, extentX = 0, extentZ = 0;
    };
    static constexpr uint8_t kHotLive = 1, kHotTrigger = 2, kHotBox = 4, kHotReports = 16;

    using ShapeState = physics_step::ShapeState;
    using Separation = physics_step::Separation;
    using Pair = physics_step::Pair;
    using SolverPair = physics_step::SolverPair;
    using SolverBody = physics_step::SolverBody;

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
    void BuildGrid();
    void EnsureGrid();
    void BuildPairTables();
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
    GridBox BoxOf(const ShapeState& s, float margin) const;

    // The kept pair list: whether it must be rebuilt, the build, and the shapes leaving it.
    bool ListNeedsRebuild();
    void RebuildPairList();
    void CollectFreshPairs();
    void StaleList() { _listStale = true; }
    void LeaveList(uint32_t shape, bool fresh, bool strayed = false);
    bool KeptTogether(uint32_t stray, uint32_t other) const;
    void AddFresh(uint32_t shape);

    void DropContacts(uint32_t shape);
    ShapeState CurrentState(uint32_t index) const;

    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    int _solverIterations = 4;
    uint32_t _ignoreMask[32] = {};
    // Pairs within this gap are handed to the solver, which moves bodies a little.
    float _pairMargin = 0.05f;
    float _skin = 0.2f;
    // Solid shapes this close count as touching, so resting contacts do not flicker.
    static constexpr float kContactOffset = 0.01f;
    float _contactOffset = kContactOffset;

    std::vector<Body> _bodies;
    std::vector<uint32_t> _freeBodies;
    std::vector<Shape> _shapes;
    std::vector<ShapeHot> _hot;  // parallel to _shapes
    std::vector<uint32_t> _freeShapes;
    // Begins and ends of contacts between steps; the trigger exits of a shape just dropped.
    ContactTracker _contacts;
    std::vector<uint64_t> _droppedExits;

    // The step's own broad phase. Each layer in use gets a table of cells sized to its
    // largest small shape, and every small shape is counted-sorted once into the cell of its
    // centre, so a shape meets only the shapes of the cell pairs next to its own and each
    // table is swept in memory order. Shapes wider than half the world's cell size (a hero's
    // sensor, big boxes) are kept apart and query the tables by range instead.
    struct PairItem {
        float minX, minZ, maxX, maxZ, yMin, yMax;
        uint32_t shape, body;  // body: the solver slot (the fixed slot for static shapes)
        float offsetX, offsetZ, radius;
        uint32_t flags;  // the shape's kHotTrigger | kHotBox, and kItemMoves for a movable body
    };
    static constexpr uint32_t kItemMoves = 8;
    struct PairTable {
        uint32_t base = 0, count = 0, maskX = 0, maskZ = 0, shiftZ = 0;
        float inverseCell = 1.0f, reach = 0.0f;  // reach: the largest half extent in the table
        uint32_t items = 0;
    };
    int32_t PairCell(float v, float inverseCell) const;
    template <typename Visit>
    void QueryTable(const PairItem& item, int group, Visit&& visit) const;
    // A solver pair for two overlapping items (a the lower shape), `flags` both of theirs.
    static void FillSolverPair(SolverPair& sp, const PairItem& a, const PairItem& b, uint32_t flags,
                               uint32_t pair);
    void TryPair(const PairItem& p, const PairItem& q);
    bool InTables(const ShapeHot& h) const;
    PairItem ItemOf(uint32_t shape, float widen) const;

    void LayOutPairTables();
    PairTable _tables[32];
    uint32_t _tableGroups = 0, _tableBuckets = 0;
    // Bumped whenever a shape's record changes; the tables are laid out for _tablesVersion.
    uint64_t _shapesVersion = 1, _tablesVersion = 0;
    std::vector<PairItem> _items, _staging, _large;
    std::vector<uint32_t> _stagingBucket, _cellStart, _cellFill, _largeOrder;
    std::vector<uint8_t> _largeGroup;
    std::vector<uint64_t> _candidates;

    // Kept for the queries, rebuilt when one needs it after the bodies moved.
    SpatialGrid _grid;
    bool _gridDirty = true;
    std::vector<GridBox> _gridBoxes;
    std::vector<uint32_t> _gridItems;
    std::vector<uint8_t> _gridGroups;
    std::vector<Pair> _pairs;
    std::vector<SolverPair> _solver;
    ContactSolver _solverStage;
    std::vector<uint32_t> _visitStamp;  // per shape, for query de-duplication
    uint32_t _visit = 0;

    // The kept list: pairs [0, _keptPairs) and solver pairs [0, _keptSolver) come from the last
    // build, the rest from this step's fresh shapes. Per shape: its kept pairs, its item in the
    // tables (kNone: not in them), whether it left the tables (and kept its pairs, having only
    // strayed) and whether it is fresh; per body:
    // where it stood at the build and its shapes in the tables. A pair that ends early keeps
    // its slots, made harmless.
    bool _listStale = true;
    uint64_t _listRebuilds = 0;
    uint32_t _keptPairs = 0, _keptSolver = 0, _listBodies = 0, _freshLimit = 0;
    std::vector<uint32_t> _shapePairStart, _shapePairs, _shapePartners, _pairSolver, _itemOf;
    std::vector<uint32_t> _bodyShapeStart, _bodyShapes, _freshShapes;
    std::vector<uint8_t> _leftList, _strayed, _freshMark, _bodyLeft;
    static constexpr uint8_t kBodyStrayed = 1, kBodyCleared = 2;  // _bodyLeft: 0 in the tables
    std::vector<glm::vec3> _anchors;

    std::vector<PhysicsEvent> _events;
};

}  // namespace engine
