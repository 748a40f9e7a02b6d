/*
 * Drives one enemy through repeated lives: chase the hero, hit it at intervals while in contact,
 * take damage, die and return through the pool. Awake gathers colliders and body once; Start
 * begins the first life and ResetFromPool a reused one. Physics steps turn and move the enemy,
 * while trigger contacts set isOnAttackRange, which stops the walk and lets Update count towards
 * the next hit. Damage latches isDestroy before EnemyDestroy reports the death, then ordinary
 * enemies go to the pool and bosses are destroyed.
 */
#include "game/enemies/EnemyController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include "engine/core/CloneMap.h"
#include "engine/core/Instantiate.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "framework/PoolManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/data/GetData.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/EnemyEvents.h"
#include "game/enemies/EnemyServices.h"
#include "game/enemies/PooledEffect.h"
#include "game/player/PlayerManager.h"
#include "game/world/WorldEvents.h"

namespace {
constexpr float kBloodSeconds = 0.5f;
constexpr float kHurtSeconds = 0.5f;
constexpr float kInitDelay = 0.1f;
constexpr float kInitAnimationSpeed = 0.8f;
constexpr float kCrossFadeSeconds = 0.5f;

// Heading of the ground direction (x, z) in degrees, [0, 360), 0 along +z, 90 along +x. A
// polynomial arctangent (within 0.001 degrees): two of these per enemy and physics step were a
// tenth of a crowded frame with the library's.
float HeadingDegrees(float x, float z) {
    const float ax = std::fabs(x), az = std::fabs(z);
    if (ax == 0.0f && az == 0.0f) return 0.0f;
    // The smaller side over the larger keeps the ratio in 0..1, the range the polynomial is used
    // on; the steps below unfold the result into the right quadrant. For (-1, -1) the ratio is 1
    // and r about 45 degrees, z < 0 makes it 135, and x < 0 makes it 225.
    const float a = std::min(ax, az) / std::max(ax, az);
    const float a2 = a * a, a4 = a2 * a2;
    // Evaluated in pairs (Estrin) rather than in one chain: half the wait on each result.
    const float low = 0.99997726f + a2 * -0.33262347f;
    const float mid = 0.19354346f + a2 * -0.11643287f;
    const float high = 0.05265332f + a2 * -0.01172120f;
    float r = a * (low + a4 * (mid + a4 * high));
    if (ax > az) r = 1.57079633f - r;  // angle from +z
    if (z < 0.0f) r = 3.14159265f - r;
    float degrees = r * 57.2957795f;
    if (x < 0.0f) degrees = 360.0f - degrees;
    // A tiny negative x can round 360 - degrees up to exactly 360, which would break the half-open
    // range.
    return degrees >= 360.0f ? degrees - 360.0f : degrees;
}

// A rotation about the vertical axis only.
glm::quat YawRotation(float degrees) {
    const float half = glm::radians(degrees) * 0.5f;
    return glm::quat(std::cos(half), 0.0f, std::sin(half), 0.0f);
}
}  // namespace

// Settings and part references are copied, but not the collider list or the body: those belong to
// the source object, and Awake gathers the clone's own.
EnemyController::EnemyController(const EnemyController& other)
    : engine::Component(other),
      player(other.player),
      EnemyRunSpeed(other.EnemyRunSpeed),
      EnemyRotateSpeed(other.EnemyRotateSpeed),
      isAttract(other.isAttract),
      _EnemyType(other._EnemyType),
      enemyAnimation(other.enemyAnimation),
      animator(other.animator),
      BlodEffect(other.BlodEffect),
      Weapon(other.Weapon),
      Shield(other.Shield),
      HitPoint(other.HitPoint),
      NextHitPoint(other.NextHitPoint),
      EnemyAttack(other.EnemyAttack),
      EnemyAttackSpeed(other.EnemyAttackSpeed),
      HeldLayer(other.HeldLayer) {}

// Points the part references at the clone's own children. The hero and the blood template are left
// as copied; Start looks the hero up again when there is a player manager.
void EnemyController::OnCloned(const engine::CloneMap& map) {
    map.Remap(enemyAnimation);
    map.Remap(animator);
    map.Remap(Weapon);
    map.Remap(Shield);
}

float EnemyController::YawDegrees(const glm::quat& q) {
    // Forward (+z) turned by q; its heading in the ground plane.
    const float fx = 2.0f * (q.x * q.z + q.w * q.y);
    const float fz = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    return HeadingDegrees(fx, fz);
}

float EnemyController::GroundHeading(float x, float z) {
    return HeadingDegrees(x, z);
}

float EnemyController::GetRotateDistance(const glm::quat& a, const glm::quat& b) {
    return std::fabs(YawDegrees(a) - YawDegrees(b));
}

// Takes the squared distance to the hero, so the limits are about 14.1, 10 and 2 units: stragglers
// walk up to 20 % faster and close up.
float EnemyController::SpeedFactor(float s) {
    if (s > 200.0f) return 1.2f;
    if (s > 100.0f) return 1.1f;
    if (s > 4.0f) return 1.05f;
    return 1.0f;
}

glm::vec3 EnemyController::GetPositionDistance() const {
    const engine::Transform* hero = player.get();
    const glm::vec3 target = hero ? hero->Position() : glm::vec3(0.0f);
    return target - Transform()->Position();
}

// Works out a life from the chapter's table row without touching an enemy. It returns false, with
// out unchanged, for a boss or a missing row.
bool EnemyController::RowLifeOf(EnemyType type, float strength, RowLife& out) {
    if (type == EnemyType::Boss) return false;
    const auto& rows = GetData::Data().EnemiesData;
    const int row = GetData::EnemyRowIndex(SaveData::Chapter(), static_cast<int>(type));
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        engine::Log::ErrorHere("{0}--->{1}", "no enemy row", row);
        return false;
    }
    out.hitPoint = rows[static_cast<std::size_t>(row)].HitPoint * strength;
    out.attack = rows[static_cast<std::size_t>(row)].Attack * strength;
    const GameManager* game = GameManager::Instance();
    const float ramp = RunSpeedRamp(game ? game->ChapterProgressSeconds() : 0.0f);
    // The ramp blends the speed factor from 1 to the row's value: a RunSpeed of 1.4 halfway up the
    // ramp gives 1.2. Strength does not affect speed.
    out.speedFactor = 1.0f + (rows[static_cast<std::size_t>(row)].RunSpeed - 1.0f) * ramp;
    return true;
}

void EnemyController::LoadDataRow() {
    RowLife life;
    // On failure the fields keep what they hold, which is how a boss retains the hit points from
    // its template or from Awake.
    if (!RowLifeOf(_EnemyType, Strength, life)) return;
    HitPoint = life.hitPoint;
    EnemyAttack = life.attack;
    RunSpeedFactor = life.speedFactor;
}

// Gives the enemy a life decided elsewhere; the flag stops the coming Start from overwriting it
// with the table row. ResetFromPool reloads the row and clears the flag, so for a reused enemy
// this has to come after it.
void EnemyController::TakeUpLife(float hitPoint, float attack, float strength, float speedFactor) {
    HitPoint = hitPoint;
    EnemyAttack = attack;
    Strength = strength;
    RunSpeedFactor = speedFactor;
    _lifeKept = true;
}

float EnemyController::RunSpeedRamp(float progressSeconds) {
    return std::clamp((progressSeconds - kRampStartSeconds) / kRampSeconds, 0.0f, 1.0f);
}

void EnemyController::Awake() {
    _colliders.clear();
    GameObject()->GetComponentsInChildren<engine::Collider>(_colliders, true);
    _body = GetComponent<engine::Rigidbody>();
    // From chapter 5 on a boss is tougher from the start.
    if (CompareTag(kBossTag) && SaveData::Chapter() > 4) HitPoint = NextHitPoint;
}

void EnemyController::Start() {
    // A new number per life lets listeners tell a reused enemy from the one that died: damage
    // numbers merge hits by this ID.
    HashID = ++staticHashID;
    if (!_lifeKept) LoadDataRow();
    _lifeKept = false;
    timer = 0.0f;
    isOnAttackRange = false;
    isDestroy = false;
    if (PlayerManager* manager = PlayerManager::Instance()) player = manager->player;
    if (CompareTag(kEnemyTag)) Invoke("EnemyInit", kInitDelay, [this] { EnemyInit(); });
}

void EnemyController::EnemyInit() {
    engine::CrowdAnimation* body = enemyAnimation.get();
    if (!body) return;
    body->Play(kWalkClip);
    body->SetSpeed(kInitAnimationSpeed);
    if (engine::GameObject* weapon = Weapon.get())
        if (auto* held = weapon->GetComponent<engine::CrowdAnimation>()) body->Attach(*held, kRightHandBone);
    if (engine::GameObject* shield = Shield.get())
        if (auto* held = shield->GetComponent<engine::CrowdAnimation>()) body->Attach(*held, kLeftHandBone);
}

// Does for a reused enemy what Start does for a new one. isAttacking is not cleared here: an enemy
// that died attacking still has it set, and its first step out of range fades the body back to the
// walk clip.
void EnemyController::ResetFromPool() {
    HashID = ++staticHashID;
    SetCollidersEnabled(true);
    SetEnabled(true);
    _lifeKept = false;
    LoadDataRow();
    timer = 0.0f;
    isOnAttackRange = false;
    _playerContacts = 0;
    isDestroy = false;
    isAttract = false;
    _knockBack = glm::vec3(0.0f);
    // IsInScreen stays: the screen volume clears it when the old contact ends.
}

// While isAttract is set the enemy neither walks nor turns, and a pending knock-back waits too.
void EnemyController::FixedUpdate() {
    if (!isAttract) EnemyMove();
}

void EnemyController::EnemyMove() {
    engine::Transform* self = Transform();
    const glm::vec3 position = self->Position();
    const engine::Transform* hero = player.get();
    const glm::vec3 d = (hero ? hero->Position() : glm::vec3(0.0f)) - position;
    const float s = d.x * d.x + d.y * d.y + d.z * d.z;
    const glm::quat current = self->Rotation();
    // Enemies stay upright: they face the hero's point on the ground. The yaw of the turn this
    // controller set last is kept, so an unchanged facing costs no arctangent.
    if (!_yawKnown || current != _yawOf) {
        _yawOf = current;
        _yaw = YawDegrees(current);
        _yawKnown = true;
    }
    const float currentYaw = _yaw;
    // Standing exactly on the hero's ground point gives no direction, so the current yaw is kept
    // instead of snapping to 0.
    const float lookYaw = d.x != 0.0f || d.z != 0.0f ? HeadingDegrees(d.x, d.z) : currentYaw;
    offset = std::fabs(lookYaw - currentYaw);
    const float dt = engine::Time::DeltaTime();
    // Spherical interpolation about one axis: the yaw moves along the shorter arc.
    const float yaw = TurnedYaw(currentYaw, lookYaw, isRotating, EnemyRotateSpeed, dt);
    glm::quat rotation = current;
    if (isRotating) {
        rotation = YawRotation(yaw);
        self->SetRotation(rotation);
        // The turn just set is remembered as the transform keeps it, so the next step knows
        // its yaw without an arctangent (it differs from reading it back in the last bits).
        _yawOf = self->Rotation();
        _yaw = yaw;
    }
    // Taken before the range check, so an attacking enemy that has stopped walking can still be
    // pushed and its knock-back still fades.
    const glm::vec3 push = TakeKnockBackStep(dt);
    if (isOnAttackRange) {
        if (push != glm::vec3(0.0f)) MoveTo(position + push);
        return;
    }

    const float k = SpeedFactor(s);
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // The walk follows the enemy's facing, not the straight line to the hero, so it curves while
    // turning. With run speed 2, factor 1.2, a 0.02 s step and k 1.1 it covers 0.0528 units.
    const glm::vec3 next = position + forward * (EnemyRunSpeed * RunSpeedFactor * dt * k) + push;
    MoveTo(next);

    // Reached when the enemy is out of attack range: undoes the animation switch made by Attack,
    // once per attack spell.
    if (isAttacking) {
        isAttacking = false;
        if (CompareTag(kEnemyTag)) {
            if (engine::CrowdAnimation* body = enemyAnimation.get())
                body->CrossFade(kWalkClip, kCrossFadeSeconds);
        } else if (CompareTag(kBossTag)) {
            if (HeroAnimator* a = animator.get()) a->SetBool("Attack", false);
        }
    }
}

void EnemyController::KnockBack(glm::vec3 impulse) {
    const float mass = _body && _body->Mass() > 0.0f ? _body->Mass() : 1.0f;
    // Height is dropped so a push keeps the enemy on its level, and pushes add up. An impulse of
    // 10 on a mass of 2 adds 5 units per second.
    _knockBack += glm::vec3(impulse.x, 0.0f, impulse.z) / mass;
}

glm::vec3 EnemyController::TakeKnockBackStep(float dt) {
    if (_knockBack == glm::vec3(0.0f)) return _knockBack;
    const glm::vec3 step = _knockBack * dt;
    // Dividing by 1 + damping * dt keeps the factor between 0 and 1 even for a long step, so the
    // push fades without reversing.
    _knockBack *= 1.0f / (1.0f + kKnockBackDamping * dt);
    // Below 0.1 units per second the rest is cut to exactly zero, which the early return above
    // tests for.
    if (glm::dot(_knockBack, _knockBack) < 0.01f) _knockBack = glm::vec3(0.0f);
    return step;
}

void EnemyController::MoveTo(glm::vec3 next) {
    if (_body)
        _body->MovePosition(next);
    else
        Transform()->SetPosition(next);
}

void EnemyController::Update() {
    // The timer pauses out of contact and is not cleared: with an interval of 1 s, an enemy that
    // leaves at 0.6 s hits about 0.4 s after touching the hero again.
    if (!isOnAttackRange) return;
    timer += engine::Time::DeltaTime();
    if (timer > EnemyAttackSpeed) {
        timer = 0.0f;
        Attack();
    }
}

void EnemyController::Attack() {
    // The animation switches on the first hit of a spell, while the damage below falls at each
    // interval, independent of the clip.
    if (!isAttacking) {
        isAttacking = true;
        if (CompareTag(kEnemyTag)) {
            if (engine::CrowdAnimation* body = enemyAnimation.get())
                body->CrossFade(kAttackClip, kCrossFadeSeconds);
        } else if (CompareTag(kBossTag)) {
            if (HeroAnimator* a = animator.get()) a->SetBool("Attack", true);
        }
    }
    TakeDamageToPlayer();
}

void EnemyController::TakeDamageToPlayer() {
    // A hit takes attack x interval, so contact drains about EnemyAttack per second at any rhythm.
    ++HitsOnPlayer;
    // With an attack of 10 and an interval of 0.5 s a hit takes 5, twice a second. Boss hits go
    // through the tally so its harm totals include them.
    const float amount = EnemyAttackSpeed * EnemyAttack;
    if (_EnemyType == EnemyType::Boss)
        BossTally::Hurt(BossHarm::Contact, amount);
    else if (PlayerManager* manager = PlayerManager::Instance())
        manager->HP(-amount, EnemyTypeName(_EnemyType));
}

void EnemyController::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->GameObject()->CompareTag(kPlayerTag)) return;
    // Contacts are counted because several trigger pairs may overlap at once; the end of one must
    // not stop the attack while another lasts.
    ++_playerContacts;
    isOnAttackRange = true;
}

void EnemyController::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->GameObject()->CompareTag(kPlayerTag)) return;
    // ResetFromPool zeroes the count, so an exit from the previous life may still arrive and must
    // not push it below zero.
    if (_playerContacts > 0) --_playerContacts;
    isOnAttackRange = _playerContacts > 0;
}

void EnemyController::Damage(float damage, bool isShowDamage, std::string_view source) {
    if (isDestroy) return;
    GameManager* game = GameManager::Instance();
    // Lazy time blocks the hits that show a number; those with isShowDamage false still land.
    if (isShowDamage && game && game->IsLazyTime) return;
    float attack = 0.0f;
    if (PlayerManager* manager = PlayerManager::Instance())
        if (manager->ThePlayeroon) attack = manager->ThePlayeroon->Attack;
    // The hero's attack is a multiplier on top of 0.75: damage 10 with an attack of 0.25 deals 10,
    // and without a hero it deals 7.5.
    const float dealt = damage * (attack + 0.75f);
    // Sent before the death handling, because EnemyDestroy sets HashID to 0 and the number could
    // no longer be matched to this life.
    if (isShowDamage) engine::TypeEventSystem::Global().Send(DamageTextEvent{Transform(), HashID, dealt});
    // The statistics count the hit points really taken: a bomb's 999 on a weak enemy is not 999.
    RunStatistics::Current().Dealt(source, std::min(dealt, std::max(HitPoint, 0.0f)));
    HitPoint -= dealt;
    if (HitPoint <= 0.0f && !isDestroy) {
        // Latched before any death handling, so a further Damage call set off by it returns at
        // once and the kill counts once. _killedBy must also be set first, as EnemyDestroy reads
        // it.
        isDestroy = true;
        _killedBy = source;
        ShowBlood();
        EnemyDestroy();
    }
}

void EnemyController::ShowBlood() {
    // The effect hangs under the enemy's parent, not the enemy, so it can play on after the enemy
    // is gone.
    engine::Transform* parent = Transform()->Parent();
    PooledEffect::Show(BlodEffect.get(), kHurtSign, Transform()->Position(), kBloodSeconds,
                       parent ? parent : nullptr);
}

// Expects the caller to have latched isDestroy, as Damage and EnemyAnchor do; it has no guard of
// its own against a second call. The drop is sent first, while the enemy still stands where it
// died.
void EnemyController::EnemyDestroy() {
    HashID = 0;
    if (_EnemyType != EnemyType::Boss)
        engine::TypeEventSystem::Global().Send(
            DropsExpEvent{Transform()->Position(), static_cast<std::int32_t>(_EnemyType)});
    if (GameManager* game = GameManager::Instance()) game->Kills += 1;
    RunStatistics::Current().Killed(_killedBy);
    // Cleared for the next life: a death that does not come through Damage, such as the one
    // EnemyAnchor starts, must not be credited to the last killer.
    _killedBy = RunStatistics::kOther;
    if (IsInScreen || isDestroy) EnemyServices::RemoveInScreen(GameObject());
    if (CompareTag(kEnemyTag))
        DestroyForPool();
    else if (CompareTag(kBossTag)) {
        if (BossBase* boss = GetComponent<BossBase>()) boss->die = true;
        engine::Destroy(GameObject());
    }
}

// Leaves the live list and goes inert before entering the pool, so a pooled enemy neither collides
// nor moves. ResetFromPool switches both back on.
void EnemyController::DestroyForPool() {
    if (GameManager* game = GameManager::Instance()) game->RemoveEnemy(GameObject());
    SetCollidersEnabled(false);
    SetEnabled(false);
    if (Quorva::PoolManager* pool = Quorva::PoolManager::Instance())
        pool->Add(EnemyPoolSign(_EnemyType), GameObject());
}

void EnemyController::SetCollidersEnabled(bool enabled) {
    for (engine::Collider* collider : _colliders) collider->SetEnabled(enabled);
}

// Reverses the attachments EnemyInit made, and does nothing when there is no body.
void EnemyController::DisAttach() {
    engine::CrowdAnimation* body = enemyAnimation.get();
    if (!body) return;
    if (engine::GameObject* weapon = Weapon.get())
        if (auto* held = weapon->GetComponent<engine::CrowdAnimation>()) body->Detach(*held);
    if (engine::GameObject* shield = Shield.get())
        if (auto* held = shield->GetComponent<engine::CrowdAnimation>()) body->Detach(*held);
}

void EnemyController::OnDestroy() {
    DisAttach();
    // Covers removals that bypass EnemyDestroy, so the manager and the screen list do not keep an
    // object that is going away.
    if (GameManager* game = GameManager::Instance()) game->RemoveEnemy(GameObject());
    if (IsInScreen) EnemyServices::RemoveInScreen(GameObject());
}

engine::Routine EnemyController::playHurtEffect() {
    engine::Transform* grand = Transform()->Parent() ? Transform()->Parent()->Parent() : nullptr;
    engine::GameObject* effect = nullptr;
    Quorva::PoolManager* pool = Quorva::PoolManager::Instance();
    if (pool) effect = pool->GetObjectBySign(kHurtSign);
    if (!effect) {
        if (engine::GameObject* templ = BlodEffect.get())
            effect = engine::Instantiate(*templ, Transform()->Position(), glm::quat(1, 0, 0, 0));
    } else {
        effect->Transform()->SetParent(grand);
        effect->Transform()->SetPositionAndRotation(Transform()->Position(), glm::quat(1, 0, 0, 0));
    }
    // The effect may be destroyed during the wait, so it is held by a Ref and checked afterwards;
    // the pool is looked up again for the same reason.
    engine::Ref<engine::GameObject> held = effect;
    co_await engine::WaitForSeconds{kHurtSeconds};
    if (engine::GameObject* alive = held.get())
        if (Quorva::PoolManager* p = Quorva::PoolManager::Instance()) p->Add(kHurtSign, alive);
}
