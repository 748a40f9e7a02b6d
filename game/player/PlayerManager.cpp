#include "game/player/PlayerManager.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Instantiate.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/routine/Waits.h"
#include "engine/time/Time.h"
#include "framework/AudioManager.h"
#include "game/core/ClarityMode.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/data/GetData.h"
#include "game/enemies/EnemyController.h"
#include "game/player/Jelly.h"
#include "game/player/PlayerContrller.h"
#include "game/player/PlayerEvents.h"
#include "game/world/ItemsController.h"
#include "game/world/ItemsCreator.h"

namespace {

void PlaySound(const char* name) {
    if (Quorva::AudioManager* audio = Quorva::AudioManager::Instance()) audio->PlayEffect(name, 1.0f);
}

}  // namespace

// --- lifecycle ---

void PlayerManager::Awake() {
    if (PlayerManager* other = _instance.get(); other && other != this) {
        engine::Log::ErrorHere("a second player manager was made; it is ignored");
        return;
    }
    _instance = this;
    GameInit();
    // The game core reads the hero through these doors (coin income, the camera's view test).
    GameServices::PlayerIncome = [] {
        PlayerManager* manager = Instance();
        return manager && manager->ThePlayeroon ? manager->ThePlayeroon->Income : 0.0f;
    };
    GameServices::HeroPosition = [] {
        PlayerManager* manager = Instance();
        engine::Transform* hero = manager ? manager->player.get() : nullptr;
        return hero ? hero->Position() : glm::vec3(0.0f);
    };
}

void PlayerManager::GameInit() {
    LevelUpExpArray.fill(0);
    const auto& rows = GetData::Data().LevelUpExpData;
    if (rows.size() > LevelUpExpArray.size())
        engine::Log::WarningHere("{0}--->{1}", "experience rows beyond 80 are ignored", rows.size());
    const std::size_t count = std::min(rows.size(), LevelUpExpArray.size());
    for (std::size_t i = 0; i < count; ++i) LevelUpExpArray[i] = rows[i].LevelUpExp;
    LevelUpExp = LevelUpExpArray[0];
}

void PlayerManager::Start() {
    if (_instance.get() != this) return;
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Add(this, &PlayerManager::OnStartGame);
        game->ResetGame.Add(this, &PlayerManager::OnResetGame);
        game->FinshGame.Add(this, &PlayerManager::OnFinshGame);
        game->StartEndless.Add(this, &PlayerManager::OnStartEndless);
        _registered = true;
    } else {
        engine::Log::ErrorHere("no game manager: the run lifecycle is not heard");
    }
    _resurrectHandle = engine::TypeEventSystem::Global().Register<ResurrectEvent>(
        [this](const ResurrectEvent& e) { OnResurrect(e.i); });
    _resurrectHandle.UnRegisterWhenGameObjectDestroyed(this);
    OnResetGame();
}

void PlayerManager::OnDestroy() {
    if (_instance.get() != this) return;
    if (GameManager* game = GameManager::Instance(); game && _registered) {
        game->StartGame.Remove(this, &PlayerManager::OnStartGame);
        game->ResetGame.Remove(this, &PlayerManager::OnResetGame);
        game->FinshGame.Remove(this, &PlayerManager::OnFinshGame);
        game->StartEndless.Remove(this, &PlayerManager::OnStartEndless);
    }
    _instance = nullptr;
}

void PlayerManager::Update() {
    if (_instance.get() != this) return;
    const float dt = engine::Time::DeltaTime();
    GameManager* game = GameManager::Instance();
    if (game && game->CanVibrate && VibrateCD > 0.0f) VibrateCD -= dt;
    if (!ThePlayeroon || ThePlayeroon->Regeneration < kMinRegeneration) return;
    timer += dt;
    if (timer > 1.0f && !(game && game->IsLazyTime)) {
        timer = 0.0f;
        HP(MaxHP * ThePlayeroon->Regeneration * 0.1f);
    }
}

// --- run lifecycle ---

void PlayerManager::OnResetGame() {
    if (_statsHeld) {
        _statsHeld = false;
        PlayerContrller* controller = contrller.get();
        if (Jelly* hero = controller ? controller->jelly.get() : nullptr; hero && ThePlayeroon)
            ThePlayeroon->PlayeroonInitAndReset(hero->Index());
    }
    CanResurrect = true;
    _awaitingRevive = false;
    HitPoint = MaxHP;
    LevelUpExp = LevelUpExpArray[0];
    Level = 1;
    Exp = 0;
}

void PlayerManager::OnStartGame() {
    PlayerContrller* controller = contrller.get();
    Jelly* hero = controller ? controller->jelly.get() : nullptr;
    if (hero && hero->Playeroon)
        ThePlayeroon = hero->Playeroon;
    else
        engine::Log::ErrorHere("no hero model under the player controller");
    if (!ThePlayeroon) ThePlayeroon = Playeroon::Create();
    ThePlayeroon->HitPoint += SaveData::MaxHitPointUp();
    ThePlayeroon->Attack += SaveData::AttackUp();
    ThePlayeroon->Income += SaveData::IncomeUp();
    NotBeDamage = false;
    _awaitingRevive = false;
    MaxHP = ConstMaxHP * (ThePlayeroon->HitPoint + 1.0f);
    HitPoint = MaxHP;
}

void PlayerManager::OnFinshGame() {
    NotBeDamage = true;
    _awaitingRevive = false;
    // Back to the hero's own row: the hall upgrades and the run's passive skills go (after a
    // victory only when the player leaves for the hall: the endless horde goes on with them).
    GameManager* game = GameManager::Instance();
    _statsHeld = game && game->HoldsRunForEndless();
    PlayerContrller* controller = contrller.get();
    if (Jelly* hero = controller ? controller->jelly.get() : nullptr; hero && ThePlayeroon && !_statsHeld)
        ThePlayeroon->PlayeroonInitAndReset(hero->Index());
    StopAllCoroutines();
    // A level-up cut short by the end of the run must not block the next run's level-ups, and
    // its effect must not stay on the hero.
    EndLevelUpDisplay();
    IsLeveling = false;
    isMagneting = false;
}

void PlayerManager::OnStartEndless() {
    _statsHeld = false;
    NotBeDamage = false;
    _awaitingRevive = false;
    HitPoint = MaxHP;
}

// --- hit points ---

void PlayerManager::HP(float value, std::string_view source) {
    if (NotBeDamage) return;
    const float before = HitPoint;
    if (value >= 0.0f) {
        HitPoint = std::min(HitPoint + value, MaxHP);
        RunStatistics::Current().Healed(HitPoint - before);
        return;
    }
    const float defence = ThePlayeroon ? ThePlayeroon->Defence : 0.0f;
    HitPoint += (1.0f - defence) * value;
    // Counted before a death below ends the run, so the end screens see the last blow.
    RunStatistics::Current().Hurt(source, before - HitPoint);
    GameManager* game = GameManager::Instance();
    if (game && game->CanVibrate && VibrateCD < 0.0f) {
        VibrateCD = 1.0f;
        Vibrate(kVibrateMilliseconds);
    }
    if (HitPoint < 0.0f) Die();
}

void PlayerManager::Die() {
    PlayerDie.Invoke();
    GameManager* game = GameManager::Instance();
    if (!CanResurrect) {
        if (game) game->GameOver(EndingMode::Defeat);
        return;
    }
    CanResurrect = false;
    if (!SkillManagerObject) SkillManagerObject = engine::GameObject::Find("SkillManager");
    if (engine::GameObject* skills = SkillManagerObject.get()) skills->SetActive(false);
    NotBeDamage = true;
    _awaitingRevive = true;
    if (!ScreenRegistry::Open("ResurrectPanel", engine::UILevel::Common)) {
        // Nobody can answer the offer without its screen: it counts as declined.
        engine::Log::WarningHere("no revive screen: the revive is declined");
        OnResurrect(false);
    }
}

void PlayerManager::OnResurrect(bool revive) {
    // Only the open offer is answered: a late second answer (a video finishing after the
    // countdown declined) must not bring an ended run back to life.
    if (!_awaitingRevive) {
        engine::Log::WarningHere("no revive offer is open; ignored");
        return;
    }
    _awaitingRevive = false;
    NotBeDamage = false;
    GameManager* game = GameManager::Instance();
    if (game) game->IsLazyTime = false;
    if (engine::GameObject* skills = SkillManagerObject.get()) skills->SetActive(true);
    if (revive) {
        RunStatistics::Current().Healed(MaxHP - HitPoint);
        HitPoint = MaxHP;
        DieDieDie(RunStatistics::kRevive);
        if (PlayerContrller* controller = contrller.get()) controller->ResetAnimator();
    } else if (game) {
        game->GameOver(EndingMode::Defeat);
    }
}

void PlayerManager::UpdataMaxHP() {
    const float old = MaxHP;
    const float hitPoint = ThePlayeroon ? ThePlayeroon->HitPoint : 0.0f;
    MaxHP = ConstMaxHP * (hitPoint + 1.0f);
    HP(MaxHP - old);
}

// --- pick-ups ---

void PlayerManager::Collect(ItemsType itemType) {
    if (IsExpGem(itemType)) RunStatistics::Current().GemCollected();
    switch (itemType) {
        case ItemsType::ExpGreen:
            ExpUp(10);
            break;
        case ItemsType::ExpBlue:
            ExpUp(50);
            break;
        case ItemsType::ExpYellow:
            ExpUp(200);
            break;
        case ItemsType::ExpRed:
            ExpUp(500);
            break;
        case ItemsType::Bomb:
            PlaySound("TNT");
            ScreenRegistry::Open("WhitePanel", engine::UILevel::PopUI);
            DieDieDie(RunStatistics::kBomb);
            break;
        case ItemsType::Coin:
            PlaySound("Coin");
            if (GameManager* game = GameManager::Instance()) game->CoinUp(10);
            break;
        case ItemsType::Heart: {
            const float x = MaxHP * 0.3f;
            HP(x);
            engine::TypeEventSystem::Global().Send(HealthTextEvent{static_cast<std::int32_t>(x)});
            PlaySound("HealthPickup");
            break;
        }
        case ItemsType::Magnet:
            isMagneting = true;
            PlaySound("MagnetPickup");
            if (ItemsCreator* items = ItemsCreator::Instance())
                for (const auto& gem : items->ExpList)
                    if (engine::GameObject* object = gem.get())
                        if (ItemsController* controller = object->GetComponent<ItemsController>())
                            controller->ForceOnRange();
            break;
        case ItemsType::Chest:
            break;  // a chest acts on contact
    }
}

// --- experience ---

void PlayerManager::ExpUp(std::int32_t value) {
    const float extra = ThePlayeroon ? ThePlayeroon->ExtraExp : 0.0f;
    Exp += static_cast<std::int32_t>((extra + 1.0f) * static_cast<float>(value));
    // One routine at a time: a running one (even one only waiting a frame before its loop) sees
    // this experience in its loop, and two loops would open two skill choices at once.
    if (!IsLeveling && !_levelUpRoutine.Running()) _levelUpRoutine = StartCoroutine(LevelUp());
}

engine::Routine PlayerManager::LevelUp() {
    if (Exp >= LevelUpExp) {
        IsLeveling = true;
        engine::Transform* hero = player.get();
        const glm::vec3 at = hero ? hero->Position() : Transform()->Position();
        if (engine::GameObject* effect = LevelUpEffect.get())
            _levelUpEffect = engine::Instantiate(*effect, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Transform());
        if (isMagneting) {
            co_await engine::WaitForSeconds{5.0f};
            isMagneting = false;
        } else {
            co_await engine::WaitForSeconds{1.0f};
        }
        EndLevelUpDisplay();
    } else {
        co_await engine::NextFrame{};
    }
    while (Exp >= LevelUpExp) {
        GameManager* game = GameManager::Instance();
        if (game && game->IsLazyTime) break;
        IsLeveling = true;
        const std::int32_t level = Level;
        Exp -= LevelUpExp;
        LevelUpExp = LevelUpExpArray[static_cast<std::size_t>(std::clamp(level - 1, 0, kMaxLevel - 1))];
        Level = std::min(level + 1, MaxLevel);
        RunStatistics::Current().LevelReached(Level);
        const bool offered = ScreenRegistry::Open("SkillPanel", engine::UILevel::Common) != nullptr;
        ScreenRegistry::Open("LevelUpPanel", engine::UILevel::Common);
        if (!offered) {
            // Without the skill choice nobody would ever end this level-up.
            engine::Log::WarningHere("no skill screen: the level-up is not shown");
            IsLeveling = false;
            co_await engine::NextFrame{};
            continue;
        }
        while (IsLeveling) co_await engine::NextFrame{};
    }
    // A loop left because of lazy time has no choice pending: the next gain starts a new routine.
    IsLeveling = false;
}

void PlayerManager::EndLevelUpDisplay() {
    if (engine::GameObject* effect = _levelUpEffect.get()) engine::Destroy(effect);
    _levelUpEffect = nullptr;
}

// --- clearing the field ---

void PlayerManager::DieDieDie(std::string_view source) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    auto& enemies = game->AllEnenmyList;
    std::size_t index = 0;
    engine::GameObject* current = nullptr;
    int hits = 0;
    // Bosses are passed over; every other entry is hit until it dies and leaves the registry, and
    // the entry then standing at the same index is next. The last ordinary enemy dies too.
    while (index < enemies.size()) {
        engine::GameObject* object = enemies[index].get();
        EnemyController* enemy = object ? object->GetComponent<EnemyController>() : nullptr;
        if (!enemy || object->CompareTag(EnemyController::kBossTag)) {
            ++index;
            continue;
        }
        if (object != current) {
            current = object;
            hits = 0;
        }
        if (hits >= kMaxClearHits) {
            engine::Log::WarningHere("{0}--->{1}", "an enemy did not leave the registry", object->Name());
            ++index;
            continue;
        }
        ++hits;
        enemy->Damage(kClearDamage, false, source);
        // Dead but still listed (it does not leave by itself): pass on.
        if (enemy->isDestroy && index < enemies.size() && enemies[index].get() == object) ++index;
    }
    // The endless horde's far crowd is hit the same way (it holds no boss), its kills counted.
    const float attack = ThePlayeroon ? ThePlayeroon->Attack : 0.0f;
    game->FarEnemies.KillAll(kClearDamage * (attack + 0.75f), kMaxClearHits, source);
}

// --- vibration ---

std::function<void(std::int32_t)>& PlayerManager::Vibrator() {
    static std::function<void(std::int32_t)> vibrator;
    return vibrator;
}

void PlayerManager::Vibrate(std::int32_t milliseconds) {
    if (ClarityMode::On()) return;  // clarity mode: no vibration in play
    if (auto& vibrator = Vibrator())
        vibrator(milliseconds);
    else
        engine::Log::DebugHere("{0}", milliseconds);
}
