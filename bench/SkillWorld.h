#pragma once
// A headless run for the skill measurements (skill_balance, skill_bench): the whole game scene in
// a throw-away data folder, a seeded world, the chosen chapter saved before the scene is built
// and a run started, the hero steered round a slow circle. Skill offers are answered for one
// favourite kind: its card when offered (taking or raising it), else a passive card (which
// hurts nobody), else the coin card, so every point of damage dealt is the favourite's.
// Damage is counted as the enemies lose it: a blow bigger than the hit points left counts as
// the hit points left.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "framework/SingletonRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyCreator.h"
#include "game/enemies/EnemyEvents.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/PlayerManager.h"
#include "game/scene/GameScene.h"
#include "game/skills/SkillManager.h"
#include "ui/AnotherSkillPanel.h"
#include "ui/ChestSkillPanel.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/SkillPanel.h"

namespace skill_bench {

constexpr float kFrame = 1.0f / 60.0f;

class SkillWorld {
  public:
    // `chapter` as saved (0 the first); `favourite` the skill kind the offers are answered for.
    SkillWorld(std::int32_t chapter, std::int32_t favourite, std::uint64_t seed)
        : _data("skill-bench"), _favourite(favourite) {
        Quorva::SingletonRegistry::ClearDestroyAll();
        engine::Log::SetLevel(engine::LogLevel::Error);
        SaveData::SetChapter(chapter);
        AnotherSkillPanel::LastAnotherSkillTime = 0.0f;
        engine::Random::Seed(seed);
        engine::Time::SetTimeScale(1.0f);
        runtime = std::make_unique<engine::Runtime>();
        physics = std::make_unique<engine::PhysicsSystem>(*runtime);
        scene = std::make_unique<GameScene>();
        std::vector<std::string> problems;
        if (!scene->LoadValues(problems)) return;
        scene->Build({});
        runtime->Step(kFrame);
        game = GameManager::Instance();
        player = PlayerManager::Instance();
        skills = SkillManager::Instance();
        spawner = engine::FindObjectOfType<EnemyCreator>();
        if (engine::GameObject* s = engine::GameObject::Find(FloatingJoystick::kObjectName))
            stick = s->GetComponent<FloatingJoystick>();
        ok = game && player && skills && spawner && stick;
        if (!ok) return;
        _damage =
            engine::TypeEventSystem::Global().Register<DamageTextEvent>([this](const DamageTextEvent& e) {
                // The number is sent before the hit points fall: what is left is what can be lost.
                float dealt = e.damage;
                if (const engine::Transform* t = e.target.get())
                    if (const auto* enemy = t->GameObject()->GetComponent<EnemyController>())
                        dealt = std::min(dealt, std::max(enemy->HitPoint, 0.0f));
                damage += dealt;
                ++hits;
            });
        player->PlayerDie.Add([this] {
            if (diedAt < 0.0f) diedAt = Seconds();
        });
        game->OnStartButtonDown();
        _start = engine::Time::TimeSinceStart();
    }
    ~SkillWorld() {
        _damage.UnRegister();
        scene.reset();
        physics.reset();
        runtime.reset();
        Quorva::SingletonRegistry::ClearDestroyAll();
        ScreenRegistry::Clear();
    }
    SkillWorld(const SkillWorld&) = delete;
    SkillWorld& operator=(const SkillWorld&) = delete;

    float Seconds() const { return engine::Time::TimeSinceStart() - _start; }

    // One frame with the joystick on a slow circle and the waiting offers answered.
    void Frame() {
        const float angle = 6.2831853f * Seconds() / 24.0f;
        stick->Stick().SetDirect(std::cos(angle), std::sin(angle));
        Answer();
        runtime->Step(kFrame);
    }

    // The favourite taken (or raised) until it stands at `level` (1 the first).
    void TakeFavourite(int level) {
        for (int i = 0; i < level; ++i) skills->MakeSkillEffective(_favourite);
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::PhysicsSystem> physics;
    std::unique_ptr<GameScene> scene;
    GameManager* game = nullptr;
    PlayerManager* player = nullptr;
    SkillManager* skills = nullptr;
    EnemyCreator* spawner = nullptr;
    FloatingJoystick* stick = nullptr;
    bool ok = false;
    double damage = 0.0;
    std::int64_t hits = 0;  // damage numbers sent
    float diedAt = -1.0f;
    bool answerWithCoins = false;  // every offer takes the coin card (the favourite stays as it is)

  private:
    void Answer() {
        SkillPanel* offer = engine::UIKit::GetPanel<SkillPanel>();
        if (offer && offer->IsShowing() && !offer->isClose) {
            int card = SkillPanel::kCoinCard;
            // The run's first offer is answered with coins: the favourite was taken in its place.
            const bool coins = answerWithCoins || !_firstAnswered;
            _firstAnswered = true;
            for (int pass = 0; pass < 2 && card == SkillPanel::kCoinCard && !coins; ++pass)
                for (int i = 0; i < SkillPanel::kCards; ++i) {
                    const Skill* s = offer->SkillCard[static_cast<std::size_t>(i)].get();
                    if (s && (pass == 0 ? s->SkillType() == _favourite : !s->IsActiveSkill)) {
                        card = i;
                        break;
                    }
                }
            SkillChoiceAutopilot::PressCard(*offer, card);
            return;
        }
        // The bonus offer is declined; the chest's free reward is taken (it may raise any owned skill).
        if (!engine::UIKit::IsShowing<SkillPanel>()) SkillChoiceAutopilot::Answer();
    }

    ThrowAwayData _data;  // goes after the destructor's body has let the scene go
    std::int32_t _favourite = 0;
    engine::UnRegisterHandle _damage;
    float _start = 0.0f;
    bool _firstAnswered = false;
};

}  // namespace skill_bench
