#pragma once
// A black hole: it drifts forward at Speed units a second for ContinueTime seconds and swallows
// every ordinary enemy whose body (a capsule tagged "Enemy") it touches, up to kMaxHeld at once;
// bosses pass through.
// A held enemy stops walking (isAttract), is tipped over by a random angle, spins at the hole's
// centre at 720 degrees a second and takes SkillValue a second. While held its body is kinematic
// and on the enemy's HeldLayer, which meets the skills' triggers and the hero's reach but no
// solid body: the pile neither pushes the crowd nor is pushed, and costs the physics a few
// trigger pairs. The tip and the spin are drawn only (the model child turns): the object and its
// capsule stay as they were, so the spin never rebuilds a shape; let go, the enemy faces where
// the spin left it. A full hole switches its catching sphere off until a place comes free: the
// crowd streaming through it would otherwise cost a trigger pair and two events each. The drain is counted
// every frame but dealt in ticks of 0.5 s (and the rest when the enemy is let go), so a hole full of enemies
// sends two damage numbers a second per enemy rather than one a frame. When the hole ends, or is
// destroyed before (the run ends, the emitter goes), every enemy it still holds is let go: it
// stands up again and walks on.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

class EnemyController;
namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class BlackHoleBullet : public engine::Component {
  public:
    static constexpr float kConstRange = 2.0f;
    static constexpr float kMaxTiltDegrees = 50.0f;
    static constexpr float kSpinDegreesPerSecond = 720.0f;
    static constexpr float kDamageTick = 0.5f;
    // A full hole lets further enemies pass (they walk through the pile).
    static constexpr std::size_t kMaxHeld = 30;

    BlackHoleBullet() = default;
    BlackHoleBullet(const BlackHoleBullet& other)
        : engine::Component(other), bulletData(other.bulletData), Speed(other.Speed) {}

    SkillData data;
    engine::Ref<BulletData> bulletData;
    float Speed = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> enemysInBlackHole;
    float range = 0.0f;
    float _constRange = kConstRange;

    // Most enemies held at once during this hole's life (the show-it runs read it).
    std::size_t MostHeld() const { return _mostHeld; }
    // Lets every held enemy go (also when the hole is destroyed early); `settle` first deals
    // the drain owed since the last tick.
    void ReleaseAll(bool settle);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

  private:
    engine::Routine EndAfter(float seconds);
    void ClearEntries();
    // The catching sphere on while there is room, off while the hole is full.
    void CatchWhileRoom();
    // The held enemy in entry i, or null when it is gone, dead or has come back from the pool
    // as another life since it was caught.
    EnemyController* Held(std::size_t i) const;

    // Entry i's body as it was before the catch: dynamic, on its own layer, its model upright.
    // Also for a life that ended while held: the pooled enemy must come back as it was made.
    void Restore(std::size_t i);
    // Deals the drain owed to held enemy i for the seconds it was held since the last tick.
    void Drain(std::size_t i, EnemyController& enemy);

    // What the hole keeps of held enemy i (enemysInBlackHole[i] is its object): one record, so
    // the per-frame pass over a full pile reads one array.
    struct HeldEnemy {
        engine::Ref<EnemyController> enemy;    // looked up once
        engine::Ref<engine::Rigidbody> body;   // none: moved by its transform
        engine::Ref<engine::Transform> model;  // the drawn model (tipped), may be none
        std::int32_t layer = 0;                // its layer before the catch
        std::int32_t life = 0;                 // its HashID when it was caught
        float owed = 0.0f;                     // seconds held since the last damage
    };
    std::vector<HeldEnemy> _held;
    engine::Ref<engine::Collider> _catcher;  // the sphere that catches, off while the hole is full
    std::size_t _mostHeld = 0;
};
