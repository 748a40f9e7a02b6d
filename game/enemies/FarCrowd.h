#pragma once
// The endless horde's far crowd: horde enemies too far from the hero to be seen or reached by
// any skill are not scene objects but rows of plain arrays here (position, facing, kind, hit
// points, attack, strength, speeds, radius). A row walks toward the hero every physics step by
// the enemies' own rule (turn with hysteresis, walk along the facing, a little faster from
// afar), and the rows keep apart from each other and from the real enemies at the border by the
// crowd pass over these arrays every few steps. Rows are not drawn, meet no physics and deal no
// damage. The spawner (EnemyCreator) turns rows into real enemies inside the near zone and real
// ones back into rows beyond the far zone; the game manager keeps the crowd next to its list of
// live enemies, so the live count, the bomb and the clearing at the run's end reach it.
//
// A step walks each row once (a few dozen flops, no scattered reads); nothing is allocated per
// step once the arrays have grown.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class CrowdSeparation;
namespace physics_step {
struct SolverBody;
}
}  // namespace engine

// (The physics types stay out of this header: the game manager's users do not see the physics.)
class FarCrowd {
  public:
    FarCrowd();
    ~FarCrowd();
    FarCrowd(const FarCrowd&) = delete;
    FarCrowd& operator=(const FarCrowd&) = delete;

    // The near zone around the hero on the ground: the screen volume (x within 13, z from -13 to
    // +21 of the hero), which holds every skill's reach (12 at most, the shock's blast at level
    // 10; the blades' outer orbit is 11.5), with a margin of 3. Inside it every horde enemy is real.
    static constexpr float kNearHalfWidth = 16.0f;  // along x
    static constexpr float kNearBack = 16.0f;       // towards -z
    static constexpr float kNearFront = 24.0f;      // towards +z
    // A real enemy goes far only this much further out, so one at the border does not flip.
    static constexpr float kHysteresis = 3.0f;
    // The screen volume itself: a row inside it becomes real even on top of another enemy.
    static constexpr float kScreenHalfWidth = 13.0f, kScreenBack = 13.0f, kScreenFront = 21.0f;

    // `offset` is the enemy's position less the hero's.
    static bool InNearZone(glm::vec3 offset);
    static bool BeyondFarZone(glm::vec3 offset);
    static bool OnScreen(glm::vec3 offset);

    // What a far enemy needs to become real again unchanged.
    struct Enemy {
        std::int32_t kind = 0;  // the spawner's template index
        std::int32_t type = 0;  // its EnemyType (the gem it drops)
        glm::vec3 position{0.0f};
        float yaw = 0.0f;  // facing in degrees, 0 along +z, 90 along +x
        bool rotating = false;
        float hitPoint = 0.0f, attack = 0.0f, strength = 1.0f;
        float speedFactor = 1.0f;  // the chapter's factor on the run speed
        float runSpeed = 0.0f, rotateSpeed = 0.0f;
        float radius = 0.5f;
    };

    std::size_t Count() const { return _kind.size(); }
    bool Empty() const { return _kind.empty(); }
    void Add(const Enemy& enemy);
    Enemy At(std::size_t row) const;
    glm::vec3 PositionOf(std::size_t row) const;
    // The last row moves into the gap.
    void Remove(std::size_t row);
    void Clear();

    // One physics step of every row towards `hero`.
    void Walk(glm::vec3 hero, float dt);
    // A circle the rows are pushed out of but which does not move (a real enemy at the border).
    struct Fixed {
        float x, z, radius;
    };
    // Pushes the rows apart from each other and out of `fixed`.
    void Separate(const std::vector<Fixed>& fixed);
    // What the last Separate found (CrowdSeparation's counters, the fixed circles included).
    std::size_t Overlaps() const;
    float MeanOverlapRatio() const;

    // The bomb: hits every row for `dealt` (the hero's attack already applied) until it dies, at
    // most `maxHits` times as a real enemy is hit, counting each hit's damage and each kill for
    // `source` in the run's statistics and the game's kills and dropping its gem where it stood.
    // The rows that die leave; returns how many died.
    std::int32_t KillAll(float dealt, int maxHits, std::string_view source);

  private:
    // Positions (x, z, y) in the crowd pass's own body records, so the pass reads them in place.
    std::vector<engine::physics_step::SolverBody> _body;
    std::vector<std::int32_t> _kind, _type;
    std::vector<float> _yaw, _facingX, _facingZ, _hitPoint, _attack, _strength, _speedFactor, _runSpeed,
        _rotateSpeed, _radius;
    std::vector<std::uint8_t> _rotating;
    std::unique_ptr<engine::CrowdSeparation> _separation;
};
