/*
 * Feeds a run with enemies and bosses. Game events start coroutines that pick a kind and a moment
 * and call CreateEnemy, which puts the newcomer on a ring around the hero, either as a full object
 * through Place or, in the endless horde, as a light row in the manager's FarEnemies. While the
 * horde runs, each physics step walks those rows and swaps enemies between the two forms as their
 * distance to the hero changes, carrying their hit points and strength across. The coroutines
 * share gameLevel, TimeToCreate and the endless counters, so a change made by an event also
 * reaches creators already running. OnFinshGame stops them and resets that state for the next run.
 */
#include "game/enemies/EnemyCreator.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "engine/render/CrowdAnimation.h"
#include "engine/render/CrowdRenderer.h"
#include "engine/routine/Waits.h"
#include "engine/time/Time.h"
#include "framework/PoolManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyEvents.h"
#include "game/enemies/EnemyServices.h"
#include "game/player/PlayerManager.h"

namespace {
// glm takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// The crowd animation on an enemy's first child (its body), if any.
engine::CrowdAnimation* BodyOf(const engine::GameObject& enemy) {
    // ChildAt(0) is asked for only once a child is known to exist.
    if (enemy.ChildCount() == 0) return nullptr;
    return enemy.ChildAt(0)->GetComponent<engine::CrowdAnimation>();
}
}  // namespace

// Copies the settings and the hero only. The run's counters, _subscribed and _hordeCrowdLayer are
// left to their defaults, so a copy makes its own subscriptions and does not count itself as the
// owner of the source's crowd layer.
EnemyCreator::EnemyCreator(const EnemyCreator& other)
    : engine::Component(other),
      Enemy(other.Enemy),
      Boss(other.Boss),
      TimeToCreate(other.TimeToCreate),
      player(other.player),
      CrowdFilePath(other.CrowdFilePath),
      Endless(other.Endless),
      EndlessCapLimit(other.EndlessCapLimit),
      HordeSoftCrowd(other.HordeSoftCrowd),
      HordeFarCrowd(other.HordeFarCrowd),
      FarPassEvery(other.FarPassEvery) {}

// The templates must be tied to a crowd renderer before the first copy is made from them, so this
// happens here and not when a game starts.
void EnemyCreator::Awake() {
    gameLevel = 0;
    LoadAB();
}

void EnemyCreator::Start() {
    if (PlayerManager* manager = PlayerManager::Instance()) player = manager->player;
    // A second pass would add each handler again, and one StartGame would then run two creators
    // side by side.
    if (_subscribed) return;
    _subscribed = true;
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Add(this, &EnemyCreator::OnStartGame);
        game->FinshGame.Add(this, &EnemyCreator::OnFinshGame);
        game->StartEndless.Add(this, &EnemyCreator::OnStartEndless);
    }
    // These handlers capture this, so their registration is bound to the life of the game object.
    // OnDestroy therefore has to remove only the three manager handlers by hand.
    auto& bus = engine::TypeEventSystem::Global();
    bus.Register<GMCreateEnemy>([this](const GMCreateEnemy&) { OnGMCreateEnemy(); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
    bus.Register<GameLevelUpEvent>([this](const GameLevelUpEvent& e) { OnGameLevelUp(e.level); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
}

// The crowd layer is a setting of the physics world, not of this component, so it has to be given
// back before the component goes.
void EnemyCreator::OnDestroy() {
    EndHordeCrowdRule();
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Remove(this, &EnemyCreator::OnStartGame);
        game->FinshGame.Remove(this, &EnemyCreator::OnFinshGame);
        game->StartEndless.Remove(this, &EnemyCreator::OnStartEndless);
    }
}

engine::CrowdRenderer* EnemyCreator::CrowdForEnemies(const std::string& bakeFile) {
    // Never destroyed: crowd instances of any runtime may still point at it at exit. It is not
    // made the main renderer, so a desktop renderer made later still becomes the main one.
    static engine::CrowdRenderer* headless = new engine::CrowdRenderer();
    engine::CrowdRenderer* crowd = engine::CrowdRenderer::Main() ? engine::CrowdRenderer::Main() : headless;
    // The bake is loaded on first use only; a renderer that already has one is used as it is,
    // whatever bakeFile names.
    if (!crowd->Loaded() && !bakeFile.empty()) {
        const std::string path = engine::Assets::Resolve(bakeFile);
        if (path.empty() || !crowd->Load(path)) {
            engine::Log::ErrorHere("{0}--->{1}", "crowd animation not loaded", bakeFile);
            return nullptr;
        }
    }
    // Null without a log entry here means that nothing was loaded and bakeFile was empty.
    return crowd->Loaded() ? crowd : nullptr;
}

void EnemyCreator::LoadAB() {
    for (const auto& templ : Enemy)
        if (engine::GameObject* t = templ.get()) PlayOnCrowd(*t, CrowdFilePath);
}

// Changes the template itself, not a copy. On false the template is left exactly as it was.
bool EnemyCreator::PlayOnCrowd(engine::GameObject& templ, const std::string& bakeFile) {
    engine::CrowdRenderer* crowd = CrowdForEnemies(bakeFile);
    if (!crowd) return false;
    // Every crowd-drawn part plays on that renderer from its shared bake; copies inherit both.
    std::vector<engine::CrowdAnimation*> parts;
    templ.GetComponentsInChildren(parts, true);
    for (engine::CrowdAnimation* part : parts) {
        part->renderer = crowd;
        part->prototype = crowd->Prototype();
    }
    return true;
}

void EnemyCreator::OnStartGame() {
    StartCoroutine(MainCreator());
}

// The ordinary stream of a chapter, one attempt per TimeToCreate. Once isBossAlive is set, the
// next turn of the loop ends the coroutine, so this stream adds no more ordinary enemies beside
// the boss.
engine::Routine EnemyCreator::MainCreator() {
    co_await engine::WaitForSeconds{0.1f};
    while (true) {
        if (isBossAlive) {
            co_await engine::NextFrame{};
            co_return;
        }
        const int t = engine::Random::Range(0, gameLevel + 1);
        GameManager* game = GameManager::Instance();
        // The cap is tested before CreateEnemy in the same condition, so a full field skips the
        // creation and the loop tries again after the next wait. The peak is read after the
        // creation and so includes the newcomer.
        if (game && game->AllEnenmyList.size() < static_cast<std::size_t>(kMainStreamCap) && CreateEnemy(t))
            MainStreamPeak = std::max(MainStreamPeak, static_cast<std::int32_t>(game->AllEnenmyList.size()));
        if (game && game->ChapterProgress() > kBossProgress && !isBossAlive) {
            CreateBoss();
            ScreenRegistry::Open("BossPanel", engine::UILevel::Common);
            isBossAlive = true;
        }
        // TimeToCreate is read anew on each turn, so a level-up shortens or lengthens the wait
        // from the next turn on.
        co_await engine::WaitForSeconds{TimeToCreate};
    }
}

// The factor compounds: after three level-ups the interval is kFirstInterval times its cube, if it
// began at kFirstInterval. OnFinshGame puts the first interval back.
void EnemyCreator::OnGameLevelUp(std::int32_t level) {
    TimeToCreate *= kLevelUpFactor;
    gameLevel = level;
    // Chapters 0, 5, 10, ... never bring the last kind.
    if (SaveData::Chapter() % 5 == 0 && level == 5) gameLevel = 4;
    StartCoroutine(TargetedCreator());
}

// A burst on top of the main stream, and not held back by kMainStreamCap. The kind and the
// interval are read from the members on each turn, so a burst still running at the next level-up
// goes on with the new kind and pace; only its length is fixed at the start.
engine::Routine EnemyCreator::TargetedCreator() {
    auto templateName = [this]() -> std::string {
        const auto index = static_cast<std::size_t>(gameLevel);
        const engine::GameObject* t = index < Enemy.size() ? Enemy[index].get() : nullptr;
        return t ? t->Name() : std::string("?");
    };
    engine::Log::Debug("难度：{0}---{1}", gameLevel, templateName());
    // Level 1 gives 230 enemies and level 5 gives 350.
    const std::int32_t n = gameLevel * 30 + 200;
    for (std::int32_t i = 0; i < n; ++i) {
        CreateEnemy(gameLevel);
        co_await engine::WaitForSeconds{kBurstIntervalFactor * TimeToCreate};
    }
    engine::Log::Debug("难度：{0}---{1}结束", gameLevel, templateName());
}

// Stopping the coroutines first ends the main stream and any burst, so EndlessCreator alone fills
// the field. With six templates gameLevel becomes 5, or 4 in chapter 5; the outer max keeps it at
// 0 when the list is too short.
void EnemyCreator::OnStartEndless() {
    StopAllCoroutines();
    isBossAlive = false;
    // Every kind the chapter has (chapters 0, 5, 10, ... never bring the last one).
    gameLevel = std::max(0, static_cast<std::int32_t>(Enemy.size()) - (SaveData::Chapter() % 5 == 0 ? 2 : 1));
    EndlessStep = 0;
    // Step 0 gives kMainStreamCap itself. The cap must be set before the first enemy is made,
    // because EndlessStrength takes a positive cap as the sign that the horde is running.
    EndlessCap = EndlessCapAt(0);
    StartHordeCrowdRule();
    _farCrowdOn = HordeFarCrowd;
    _farSteps = 0;
    _fixedRadius = 0.0f;
    // The largest template radius stands for every real enemy in the border pass, which saves a
    // collider look-up for each of them.
    for (std::size_t i = 0; i < Enemy.size(); ++i)
        _fixedRadius = std::max(_fixedRadius, TemplateRadius(static_cast<int>(i)));
    StartCoroutine(EndlessCreator());
}

void EnemyCreator::StartHordeCrowdRule() {
    // A _hordeCrowdLayer of 0 or more means this creator has already set the rule; -1 means it
    // holds none.
    if (!HordeSoftCrowd || _hordeCrowdLayer >= 0) return;
    // The enemies' layer is the one their templates carry (bosses share it).
    const engine::GameObject* templ = Enemy.empty() ? nullptr : Enemy.front().get();
    if (!templ) return;
    _hordeCrowdLayer = templ->Layer();
    engine::Physics::SetCrowdLayer(_hordeCrowdLayer);
}

void EnemyCreator::EndHordeCrowdRule() {
    // Both the end of a game and OnDestroy come here, so a second call has to do nothing.
    if (_hordeCrowdLayer < 0) return;
    // At the scene's end the physics system may be gone already, and its world with the rule.
    if (engine::PhysicsSystem::Current() && engine::Physics::CrowdLayer() == _hordeCrowdLayer)
        engine::Physics::SetCrowdLayer(-1);
    _hordeCrowdLayer = -1;
}

// Growth is geometric: with a CapGrowth of 1.5, step 2 gives 2.25 times kMainStreamCap. The limit
// is applied while the value is still a double, so a late step cannot overflow the integer. A
// limit below kMainStreamCap counts as kMainStreamCap.
std::int32_t EnemyCreator::EndlessCapAt(std::int32_t step) const {
    const double cap = kMainStreamCap * std::pow(static_cast<double>(Endless.CapGrowth), step);
    return static_cast<std::int32_t>(
        std::min(cap, static_cast<double>(std::max(EndlessCapLimit, kMainStreamCap))));
}

// Grows linearly: a StrengthStep of 0.1 gives 1.3 at step 3. Outside the horde EndlessCap is 0 and
// the factor stays 1.
float EnemyCreator::EndlessStrength() const {
    return EndlessCap > 0 ? 1.0f + Endless.StrengthStep * static_cast<float>(EndlessStep) : 1.0f;
}

engine::Routine EnemyCreator::EndlessCreator() {
    float sinceStep = 0.0f;
    while (true) {
        GameManager* game = GameManager::Instance();
        const auto live = static_cast<std::int32_t>(game ? game->LiveEnemyCount() : 0);
        // Refills gradually instead of all at once. With a cap of 400 a tick adds at most 11: 100
        // live enemies give a batch of 11, 395 give 5. At or above the cap the batch is zero or
        // negative and the loop makes none. The + 1 keeps a cap below 40 from giving an empty
        // batch.
        const std::int32_t batch = std::min(EndlessCap - live, EndlessCap / 40 + 1);
        for (std::int32_t i = 0; i < batch; ++i) CreateEnemy(engine::Random::Range(0, gameLevel + 1));
        co_await engine::WaitForSeconds{Endless.Tick};
        // Counts requested ticks, not measured time, and drops the excess at a step: with a Tick
        // of 0.5 and StepSeconds of 1.2, a step comes every 1.5 seconds.
        sinceStep += Endless.Tick;
        if (sinceStep >= Endless.StepSeconds) {
            sinceStep = 0.0f;
            ++EndlessStep;
            EndlessCap = EndlessCapAt(EndlessStep);
            engine::Log::Debug("无尽：第{0}波，上限{1}", EndlessStep, EndlessCap);
        }
    }
}

// A random point on an ellipse around the hero, or around the origin without one. The radius lies
// between 24 and 26 and x is narrowed by 0.8, so the point is at most 20.8 away in x and 26 in z.
// The height is always 0.
glm::vec3 EnemyCreator::TargetPosion() const {
    const float r = 25.0f + engine::Random::Range(-1.0f, 1.0f);
    const float theta = engine::Random::Value() * 6.283f;
    const engine::Transform* hero = player.get();
    const glm::vec3 h = hero ? hero->Position() : glm::vec3(0.0f);
    return {h.x + 0.8f * r * std::cos(theta), 0.0f, h.z + r * std::sin(theta)};
}

// Null does not always mean failure: an enemy that starts as a far row has no object to return,
// yet it is counted in CreatedByTemplate like a real one.
engine::GameObject* EnemyCreator::CreateEnemy(int _type) {
    const engine::GameObject* templ = _type >= 0 && static_cast<std::size_t>(_type) < Enemy.size()
                                          ? Enemy[static_cast<std::size_t>(_type)].get()
                                          : nullptr;
    const EnemyController* kind = templ ? templ->GetComponent<EnemyController>() : nullptr;
    if (!kind) {
        engine::Log::ErrorHere("{0}--->{1}", "no enemy template", _type);
        return nullptr;
    }
    const glm::vec3 at = TargetPosion();
    GameManager* game = GameManager::Instance();
    const engine::Transform* hero = player.get();
    // Only a horde with HordeFarCrowd on gets rows. Without a hero there is no distance to judge,
    // so the enemy is made real.
    if (_farCrowdOn && game && hero && !FarCrowd::InNearZone(at - hero->Position())) {
        game->FarEnemies.Add(FarRowFor(_type, *kind, at));
        // The modulo keeps the index inside the counter array even if there are more templates
        // than counters.
        ++CreatedByTemplate[static_cast<std::size_t>(_type) % CreatedByTemplate.size()];
        return nullptr;
    }
    engine::GameObject* enemy = Place(*templ, *kind, at, nullptr);
    if (!enemy) return nullptr;
    if (game) game->AddEnemy(enemy);
    ++CreatedByTemplate[static_cast<std::size_t>(_type) % CreatedByTemplate.size()];
    return enemy;
}

// Makes the object but does not register it; both callers pass it to AddEnemy themselves. With a
// facing, fresh and pooled objects alike take it. Without one, a fresh copy looks at the hero and
// a pooled one starts unrotated.
engine::GameObject* EnemyCreator::Place(const engine::GameObject& templ, const EnemyController& kind,
                                        glm::vec3 at, const glm::quat* facing) {
    Quorva::PoolManager* pool = Quorva::PoolManager::Instance();
    engine::GameObject* enemy = pool ? pool->GetObjectBySign(EnemyPoolSign(kind._EnemyType)) : nullptr;
    if (!enemy) {
        enemy = engine::Instantiate(templ, at, facing ? *facing : kNoRotation, Transform());
        if (!enemy) return nullptr;
        // A fresh copy reads its row, with the factor, at its Start.
        if (EnemyController* controller = enemy->GetComponent<EnemyController>())
            controller->Strength = EndlessStrength();
        const engine::CrowdAnimation* source = BodyOf(templ);
        engine::CrowdAnimation* body = BodyOf(*enemy);
        if (source && body) body->prototype = source->prototype;
        if (const engine::Transform* hero = player.get(); hero && !facing) {
            glm::vec3 look = hero->Position();
            // Looking at a point at the enemy's own height turns it about the vertical axis only,
            // so it does not tilt.
            look.y = enemy->Transform()->Position().y;
            enemy->Transform()->LookAt(look);
        }
    } else {
        engine::Transform* t = enemy->Transform();
        if (t->Parent() != Transform()) t->SetParent(Transform());
        t->SetPositionAndRotation(at, facing ? *facing : kNoRotation);
        if (EnemyController* controller = enemy->GetComponent<EnemyController>()) {
            // Strength goes in first, so ResetFromPool finds the current step's factor and not the
            // one left from the object's last life.
            controller->Strength = EndlessStrength();
            controller->ResetFromPool();
        }
    }
    return enemy;
}

// --- the far crowd ---

int EnemyCreator::TemplateOf(EnemyType type) const {
    // An index into Enemy is not the same as the EnemyType value, so the list is searched; the
    // first match wins. MakeFar takes -1 as a reason to leave the enemy real.
    for (std::size_t i = 0; i < Enemy.size(); ++i)
        if (const engine::GameObject* templ = Enemy[i].get())
            if (const auto* kind = templ->GetComponent<EnemyController>(); kind && kind->_EnemyType == type)
                return static_cast<int>(i);
    return -1;
}

// A missing template or one without a capsule counts as 0.5, so a row always gets a radius.
float EnemyCreator::TemplateRadius(int type) const {
    const engine::GameObject* templ = type >= 0 && static_cast<std::size_t>(type) < Enemy.size()
                                          ? Enemy[static_cast<std::size_t>(type)].get()
                                          : nullptr;
    const auto* capsule = templ ? templ->GetComponent<engine::CapsuleCollider>() : nullptr;
    return capsule ? capsule->Radius() : 0.5f;
}

FarCrowd::Enemy EnemyCreator::FarRowFor(int type, const EnemyController& kind, glm::vec3 at) const {
    FarCrowd::Enemy e;
    e.kind = type;
    e.type = static_cast<std::int32_t>(kind._EnemyType);
    e.position = at;
    const engine::Transform* hero = player.get();
    const glm::vec3 d = (hero ? hero->Position() : glm::vec3(0.0f)) - at;
    // d points from the enemy to the hero, so the row starts out facing it: an enemy at x = -25
    // with the hero at the origin gets d.x = 25 and a yaw of 90. A zero direction has no heading
    // and gives 0.
    e.yaw = d.x != 0.0f || d.z != 0.0f ? EnemyController::GroundHeading(d.x, d.z) : 0.0f;
    e.strength = EndlessStrength();
    EnemyController::RowLife life;
    // The life figures already contain the strength. A kind without a table row takes the
    // template's own hit points and attack, unscaled.
    if (EnemyController::RowLifeOf(kind._EnemyType, e.strength, life)) {
        e.hitPoint = life.hitPoint;
        e.attack = life.attack;
        e.speedFactor = life.speedFactor;
    } else {
        e.hitPoint = kind.HitPoint;
        e.attack = kind.EnemyAttack;
    }
    e.runSpeed = kind.EnemyRunSpeed;
    e.rotateSpeed = kind.EnemyRotateSpeed;
    e.radius = TemplateRadius(type);
    return e;
}

void EnemyCreator::FixedUpdate() {
    if (!_farCrowdOn) return;
    GameManager* game = GameManager::Instance();
    const engine::Transform* hero = player.get();
    if (!game || !hero) return;
    StepFarCrowd(*game, hero->Position(), engine::Time::DeltaTime());
}

// One step of the far crowd: every row walks, then on a border pass real enemies may turn into
// rows and the rows are pushed apart, and last the rows that came close turn real. The passes are
// spaced out because they visit the whole enemy list.
void EnemyCreator::StepFarCrowd(GameManager& game, glm::vec3 hero, float dt) {
    FarCrowd& far = game.FarEnemies;
    far.Walk(hero, dt);
    // With a FarPassEvery of 5 the passes fall on steps 5, 10 and so on. The max turns 0 or a
    // negative setting into a pass on every step and avoids a modulo by zero.
    const bool borderPass = ++_farSteps % std::max(FarPassEvery, 1) == 0;
    if (borderPass) {
        // The real enemies near the border: those beyond the far zone that may go, go far; the
        // others stand as fixed circles the rows are pushed out of, so the two crowds do not
        // heap up where they meet. Real ones well inside the near zone cannot touch a row. Only
        // a candidate for going far is asked for its controller (a component look-up each).
        constexpr float kInside = 2.0f;
        // The two lists are members and are only cleared, so their storage is reused from pass to
        // pass.
        _fixed.clear();
        _goingFar.clear();
        for (const auto& ref : game.AllEnenmyList) {
            engine::GameObject* enemy = ref.get();
            if (!enemy || !enemy->ActiveSelf()) continue;
            const glm::vec3 p = enemy->Transform()->Position();
            const glm::vec3 d = p - hero;
            // Skips enemies more than kInside within the near zone's edges. The zone reaches from
            // -kNearBack to kNearFront in z: if kNearBack were 10, an enemy at d.z = -7 could be
            // skipped, while one at -9 would be kept as a fixed circle.
            if (std::fabs(d.x) < FarCrowd::kNearHalfWidth - kInside && d.z > kInside - FarCrowd::kNearBack &&
                d.z < FarCrowd::kNearFront - kInside)
                continue;
            if (FarCrowd::BeyondFarZone(d)) {
                auto* controller = enemy->GetComponent<EnemyController>();
                // A row has no place for contact or attack state, so an enemy touching or hitting
                // the hero stays real until that is over. Bosses and enemies already dying stay
                // real as well.
                if (controller && controller->_EnemyType != EnemyType::Boss && !controller->isDestroy &&
                    !controller->isAttract && !controller->isOnAttackRange && !controller->isAttacking &&
                    enemy->CompareTag(EnemyController::kEnemyTag)) {
                    // Only noted here and converted after the loop, so nothing MakeFar does can
                    // disturb the list being walked.
                    _goingFar.emplace_back(enemy, controller);
                    continue;
                }
            }
            _fixed.push_back({p.x, p.z, _fixedRadius});
        }
        // Conversion comes before Separate, so the new rows are pushed apart in this same pass.
        for (const auto& [enemy, controller] : _goingFar) MakeFar(game, *enemy, *controller);
        far.Separate(_fixed);
    }
    // Rows inside the near zone become real right after a border pass, which has just pushed
    // them out of the real enemies there, so none becomes real on top of one; between passes a
    // row walks at most a few tenths of a unit into the zone, off screen. A row on screen (the
    // hero ran or jumped onto it) becomes real at once. From the last row down, so a row's
    // removal moves only rows already seen.
    for (std::size_t i = far.Count(); i-- > 0;) {
        const glm::vec3 d = far.PositionOf(i) - hero;
        if (borderPass ? FarCrowd::InNearZone(d) : FarCrowd::OnScreen(d)) MakeReal(game, i);
    }
}

// On failure the row stays where it is, and a later step that finds it close enough tries again.
bool EnemyCreator::MakeReal(GameManager& game, std::size_t row) {
    const FarCrowd::Enemy e = game.FarEnemies.At(row);
    const engine::GameObject* templ = e.kind >= 0 && static_cast<std::size_t>(e.kind) < Enemy.size()
                                          ? Enemy[static_cast<std::size_t>(e.kind)].get()
                                          : nullptr;
    const EnemyController* kind = templ ? templ->GetComponent<EnemyController>() : nullptr;
    if (!kind) {
        engine::Log::ErrorHere("{0}--->{1}", "no enemy template", e.kind);
        return false;
    }
    // A turn about +y matches the row's yaw: 0 faces +z and 90 faces +x.
    const glm::quat facing = glm::angleAxis(glm::radians(e.yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    engine::GameObject* enemy = Place(*templ, *kind, e.position, &facing);
    if (!enemy) return false;
    if (EnemyController* controller = enemy->GetComponent<EnemyController>()) {
        // This has to follow Place, which has just given the object a new life at the current
        // strength. Taking up the row's figures keeps a wounded enemy wounded: one that went far
        // with 40 hit points returns with 40, at the strength it had then.
        controller->TakeUpLife(e.hitPoint, e.attack, e.strength, e.speedFactor);
        controller->isRotating = e.rotating;
    }
    // The row goes only once the object exists, so the enemy is neither lost nor present twice.
    game.FarEnemies.Remove(row);
    game.AddEnemy(enemy);
    return true;
}

// The reverse of MakeReal. The figures are copied out before the object goes to the pool, where
// its next user resets them.
void EnemyCreator::MakeFar(GameManager& game, engine::GameObject& enemy, EnemyController& controller) {
    const int type = TemplateOf(controller._EnemyType);
    // Returning before anything is changed leaves an enemy of an unlisted kind real.
    if (type < 0) return;
    FarCrowd::Enemy e;
    e.kind = type;
    e.type = static_cast<std::int32_t>(controller._EnemyType);
    e.position = enemy.Transform()->Position();
    e.yaw = EnemyController::YawDegrees(enemy.Transform()->Rotation());
    e.rotating = controller.isRotating;
    e.hitPoint = controller.HitPoint;
    e.attack = controller.EnemyAttack;
    e.strength = controller.Strength;
    e.speedFactor = controller.RunSpeedFactor;
    e.runSpeed = controller.EnemyRunSpeed;
    e.rotateSpeed = controller.EnemyRotateSpeed;
    e.radius = TemplateRadius(type);
    // Not a death: no kill, no gem. The life ends (a damage number stops following it) and the
    // object waits in the pool like a dead one.
    controller.HashID = 0;
    // The on-screen list must let go of the object before it is pooled, or it would still hold an
    // enemy that is no longer in play.
    if (controller.IsInScreen) EnemyServices::RemoveInScreen(&enemy);
    controller.DestroyForPool();
    game.FarEnemies.Add(e);
}

engine::GameObject* EnemyCreator::CreateBoss() {
    // The bosses repeat every five chapters: chapter 7 brings Boss[2].
    const auto index = static_cast<std::size_t>(SaveData::Chapter() % 5);
    const engine::GameObject* templ = index < Boss.size() ? Boss[index].get() : nullptr;
    if (!templ) {
        engine::Log::ErrorHere("{0}--->{1}", "no boss template", index);
        return nullptr;
    }
    // Bosses are always instantiated and never taken from the pool.
    engine::GameObject* boss = engine::Instantiate(*templ, TargetPosion(), kNoRotation, Transform());
    if (!boss) return nullptr;
    engine::TypeEventSystem::Global().Send(BossCreatedEvent{boss->Transform()});
    if (GameManager* game = GameManager::Instance()) game->AddEnemy(boss);
    ++BossesCreated;
    return boss;
}

void EnemyCreator::OnGMCreateEnemy() {
    // Calls CreateEnemy directly, so all 100 are tried whatever the stream's cap says.
    for (int i = 0; i < 100; ++i) CreateEnemy(0);
}

void EnemyCreator::OnFinshGame() {
    gameLevel = 0;
    // A cap of 0 also brings EndlessStrength back to 1, so enemies of the next chapter are not
    // made at the horde's strength.
    EndlessCap = 0;
    EndlessStep = 0;
    isBossAlive = false;
    TimeToCreate = kFirstInterval;
    EndHordeCrowdRule();
    // The far rows stay counted until the manager clears the field; they no longer move.
    _farCrowdOn = false;
    // Stops whichever creators are still waiting, so none of them wakes later and adds enemies
    // after the game is over.
    StopAllCoroutines();
}
