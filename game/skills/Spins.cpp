#include "game/skills/Spins.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/PlayerManager.h"
#include "game/skills/SkillEvents.h"

void Spins::Start() {
    abstractSkill::Start();
    SpinBullets.clear();
    if (PlayerManager* manager = PlayerManager::Instance()) player = manager->player;
    currentRange = 1.0f;
    currentNumber = 0;
    auto& bus = engine::TypeEventSystem::Global();
    _copy = bus.Register<SkillCopyEvent>([this](const SkillCopyEvent&) { CreateBullet(SpinsNumber()); });
    _copy.UnRegisterWhenGameObjectDestroyed(GameObject());
    _range = bus.Register<SkillRangeEvent>([this](const SkillRangeEvent&) { UpdataSpins(); });
    _range.UnRegisterWhenGameObjectDestroyed(GameObject());
    CreateBullet(SpinsNumber());
}

void Spins::LevelUp() {
    abstractSkill::LevelUp();
    CreateBullet(SpinsNumber());
}

void Spins::CreateBullet(std::int32_t nums) {
    engine::GameObject* original = SpinBullet.get();
    while (original && static_cast<std::int32_t>(SpinBullets.size()) < nums) {
        engine::GameObject* blade =
            engine::Instantiate(*original, Transform()->Position(), glm::quat(1, 0, 0, 0), Transform());
        if (!blade) break;
        SpinBullets.emplace_back(blade);
    }
    UpdataSpins();
}

void Spins::UpdataSpins() {
    const std::int32_t n = SpinsNumber();
    const float r = SpinsRange();
    // Blades 0 .. outer-1 stand evenly on the wide orbit, the rest evenly on the close one.
    const std::int32_t guards = GuardCount(n, r);
    const std::int32_t outer = n - guards;
    for (std::int32_t i = 0; i < n && static_cast<std::size_t>(i) < SpinBullets.size(); ++i) {
        engine::GameObject* blade = SpinBullets[static_cast<std::size_t>(i)].get();
        if (!blade) continue;
        if (BulletData* d = blade->GetComponent<BulletData>()) d->data = skillData;
        engine::Transform* t = blade->Transform();
        const bool guard = i >= outer;
        if (currentNumber < n || GuardCount(currentNumber, currentRange) != guards) {
            // The close orbit's blades sit half a step off the wide orbit's, so the two rings
            // do not sweep the same bearing together.
            const float degrees =
                guard ? (static_cast<float>(i - outer) + 0.5f) * 360.0f / static_cast<float>(guards)
                      : static_cast<float>((i * 360) / outer);
            t->SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
        }
        // The blade itself stands out on the orbit (its shape centred on it) rather than
        // carrying an offset shape: physics bodies follow their own positions, so a blade
        // whose body sat at the hero would keep its contacts where it was made.
        t->SetLocalPosition(t->LocalRotation() * glm::vec3(0.0f, 0.0f, guard ? kGuardRadius : r));
        if (t->ChildCount() > 0) t->GetChild(0)->SetLocalPosition({kBladeSide, kBladeHeight, 0.0f});
        if (auto* sphere = blade->GetComponent<engine::SphereCollider>())
            sphere->SetCenter({0.0f, kBladeHeight, 0.0f});
    }
    currentNumber = n;
    currentRange = r;
    BulletRotateSpeed = r * kTurnPerUnit + ConstRotateSpeed;
}

void Spins::RotationAroundPlayer() {
    if (engine::Transform* hero = player.get()) Transform()->SetPosition(hero->Position());
    Transform()->Rotate({0.0f, -BulletRotateSpeed * engine::Time::DeltaTime(), 0.0f}, engine::Space::Self);
}

void Spins::Update() {
    RotationAroundPlayer();
}
