#pragma once
// The behaviour of every enemy in a run, ordinary enemies ("Enemy" tag, drawn by the crowd
// renderer, pooled) and bosses ("Boss" tag, own animator, destroyed). Each physics step it turns
// towards the hero (with hysteresis) and walks along its own facing; while it touches the hero
// it hits it at a fixed rhythm; the hero's skills call Damage; at zero hit points it counts the
// kill, asks for a gem and goes back to the pool.
//
// One life of an enemy runs from its first activation (or ResetFromPool) to its death. HashID
// names the life (unique while the program runs, 0 once dead) so a damage number stops
// following an enemy that has died and come back from the pool; isDestroy latches the death, so
// a life is counted and dropped once.
//
// Per-step work is a handful of vector operations and allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/CrowdAnimation.h"
#include "game/core/RunStatistics.h"
#include "game/enemies/EnemyType.h"
#include "game/player/HeroAnimator.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class EnemyController : public engine::Component {
  public:
    // Turning hysteresis, degrees: start turning above Max, stop below Min.
    static constexpr float Euler_Test_Max = 25.0f;
    static constexpr float Euler_Test_Min = 10.0f;
    static constexpr const char* kEnemyTag = "Enemy";
    static constexpr const char* kBossTag = "Boss";
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kRightHandBone = "Bip001 R Hand";
    static constexpr const char* kLeftHandBone = "Bip001 L Hand";
    static constexpr const char* kHurtSign = "hurt";
    // Crowd clips: 0 walks, 1 attacks.
    static constexpr int kWalkClip = 0;
    static constexpr int kAttackClip = 1;
    // How fast a push fades, per second.
    static constexpr float kKnockBackDamping = 4.0f;

    EnemyController() = default;
    EnemyController(const EnemyController& other);

    // A later chapter's quicker crowd comes in gradually: an enemy that starts a life in the first
    // kRampStartSeconds of progress walks at the kind's own speed, one that starts after
    // kRampStartSeconds + kRampSeconds at the row's full factor, linearly in between. So every
    // chapter opens at a pace a moving hero can kite while the first skills grow.
    static constexpr float kRampStartSeconds = 60.0f;
    static constexpr float kRampSeconds = 120.0f;
    // The share (0 to 1) of the row's extra speed an enemy starting at `progressSeconds` gets.
    static float RunSpeedRamp(float progressSeconds);

    // --- fields ---
    // What the walk and the attack clock read every step comes first, right after the
    // component's own header: the frame loop fetches an object's first lines ahead of calling
    // it, and a crowd's controllers are scattered over memory.
    engine::Ref<engine::Transform> player;
    float EnemyRunSpeed = 0.0f;
    // The chapter's factor on the run speed (enemy table row, eased in by RunSpeedRamp); 1 for bosses.
    float RunSpeedFactor = 1.0f;
    float EnemyRotateSpeed = 0.0f;
    float timer = 0.0f;
    float offset = 0.0f;
    bool isAttract = false;
    bool isOnAttackRange = false;
    bool isAttacking = false;
    bool isRotating = false;

  private:
    engine::Rigidbody* _body = nullptr;
    // The facing's yaw in degrees and the rotation it was computed from.
    glm::quat _yawOf{1.0f, 0.0f, 0.0f, 0.0f};
    float _yaw = 0.0f;
    bool _yawKnown = false;
    glm::vec3 _knockBack{0.0f};  // velocity of the current push

  public:
    // The rest, set by the template (the editor values) and read on hits and deaths.
    EnemyType _EnemyType = EnemyType::Normal;
    engine::Ref<engine::CrowdAnimation> enemyAnimation;
    engine::Ref<HeroAnimator> animator;
    engine::Ref<engine::GameObject> BlodEffect;
    engine::Ref<engine::GameObject> Weapon;
    engine::Ref<engine::GameObject> Shield;
    float HitPoint = 100.0f;
    float NextHitPoint = 100.0f;
    float EnemyAttack = 1.0f;
    // Hit points and attack of the row are multiplied by it (the endless horde's rising steps).
    float Strength = 1.0f;
    float EnemyAttackSpeed = 0.2f;
    static inline std::int32_t staticHashID = 0;
    std::int32_t HashID = 0;
    bool IsInScreen = false;
    // The physics layer a black hole moves the body to while it holds it: one that meets the
    // skills' and the hero's triggers but no solid body (-1: the body keeps its layer).
    std::int32_t HeldLayer = -1;
    bool isDestroy = false;

    // Hits dealt to the hero by every enemy since the program started (reports and tests).
    static inline std::int64_t HitsOnPlayer = 0;

    // --- operations ---
    // Damage intake from the hero's skills; isShowDamage sends a damage number. Scaled by the
    // hero's attack (damage x (Attack + 0.75)). `source` names the dealer for the run's
    // statistics (a skill's name key, RunStatistics::kBomb ...).
    void Damage(float damage, bool isShowDamage, std::string_view source = RunStatistics::kOther);
    void EnemyDestroy();
    void DestroyForPool();
    void ResetFromPool();
    void EnemyInit();
    void EnemyMove();
    void Attack();
    void TakeDamageToPlayer();
    glm::vec3 GetPositionDistance() const;
    // |yaw(a) - yaw(b)| with each yaw in [0, 360): no wrap-around (350 and 5 give 345).
    static float GetRotateDistance(const glm::quat& a, const glm::quat& b);
    // The yaw of a rotation in degrees, [0, 360) (the y of its Euler angles).
    static float YawDegrees(const glm::quat& rotation);
    // The heading of the ground direction (x, z) in degrees, [0, 360), 0 along +z, 90 along +x.
    static float GroundHeading(float x, float z);
    // The enemies' turn towards `lookYaw` (degrees): it starts when the facing is more than
    // Euler_Test_Max off and stops under Euler_Test_Min (`rotating` keeps that state), and a turn
    // moves a share RotateSpeed x dt of the shorter arc. Returns the yaw after the step, [0, 360).
    // Inline: every enemy and every far row turns by it each physics step.
    static float TurnedYaw(float yaw, float lookYaw, bool& rotating, float rotateSpeed, float dt) {
        const float off = std::fabs(lookYaw - yaw);
        if (off > Euler_Test_Max)
            rotating = true;
        else if (off < Euler_Test_Min)
            rotating = false;
        if (!rotating) return yaw;
        const float t = std::clamp(rotateSpeed * dt, 0.0f, 1.0f);
        float delta = lookYaw - yaw;
        if (delta > 180.0f) delta -= 360.0f;
        if (delta < -180.0f) delta += 360.0f;
        float turned = yaw + delta * t;
        if (turned < 0.0f) turned += 360.0f;
        if (turned >= 360.0f) turned -= 360.0f;
        return turned;
    }
    void DisAttach();
    // A hurt effect at the enemy for 0.5 s (pooled under "hurt").
    engine::Routine playHurtEffect();

    // A push (the tornado's impulse, units x mass per second): the enemy slides along it on top
    // of its walk, the slide fading out in about a third of a second. Walking moves the body to
    // a target every step, so an impulse on the body alone would not show.
    void KnockBack(glm::vec3 impulse);

    // The speed factor for a squared distance to the hero.
    static float SpeedFactor(float squaredDistance);

    // What the enemy table gives an ordinary kind in the saved chapter now, its hit points and
    // attack times `strength` (the horde's step); false for a boss or a kind without a row.
    struct RowLife {
        float hitPoint = 0.0f, attack = 0.0f, speedFactor = 1.0f;
    };
    static bool RowLifeOf(EnemyType type, float strength, RowLife& out);
    // Takes up a life the far crowd kept (EnemyCreator): these figures instead of the table
    // row's, also when the enemy's Start is still to come.
    void TakeUpLife(float hitPoint, float attack, float strength, float speedFactor);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    // HitPoint, EnemyAttack and RunSpeedFactor from the enemy table row of this kind in the saved chapter.
    void LoadDataRow();
    void SetCollidersEnabled(bool enabled);
    // This step's share of the push (zero without one), fading the push.
    glm::vec3 TakeKnockBackStep(float dt);
    void MoveTo(glm::vec3 next);
    // The blood effect at the enemy's position, taken from the pool and returned after 0.5 s.
    void ShowBlood();

    std::vector<engine::Collider*> _colliders;  // the colliders of the enemy and its parts, found at Awake
    // Contacts with the hero's triggers: the body and the contact circle can both touch it, so
    // the enemy touches the hero until the last of them ends.
    std::int32_t _playerContacts = 0;
    // Who dealt the blow that ended this life (the run's statistics count the kill for it).
    std::string_view _killedBy = RunStatistics::kOther;
    // TakeUpLife gave the figures: Start does not read the row over them.
    bool _lifeKept = false;
};
