/*
 * Turns damage events into floating numbers and keeps the boss bar above its boss. OnDamageText
 * either merges a hit into a number in Texts or takes a widget, from _free if one waits there.
 * Update ages, moves and recycles the numbers, then handles the bar. Texts stays in order of
 * creation, which the limit on numbers relies on. Numbers and bar share V3ToV2 for their screen
 * position.
 */
#include "ui/DamageTextPanel.h"

#include "engine/assets/Assets.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayoutBuilder.h"
#include "game/core/ClarityMode.h"
#include "game/core/GameEvents.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyEvents.h"

namespace {

// The widget asset: the layout "DamageText" with its number component, kept as a template of
// the running scene so every copy starts from the same widget.
engine::GameObject* WidgetAsset(const char* name) {
    engine::TemplateLibrary& library = engine::TemplateLibrary::Current();
    // The layout is loaded and built only the first time; later calls get the same template from
    // the library.
    if (library.Has(name)) return library.Get(name);
    const auto layout = engine::Assets::LoadLayout(name);
    if (!layout) {
        engine::Log::ErrorHere("{0}--->{1}", "no widget layout", name);
        return nullptr;
    }
    engine::GameObject* widget = library.Create(name);
    if (!widget) return nullptr;
    engine::UILayoutBuilder::Apply(layout->Root(), widget);
    widget->AddComponent<DamageText>();
    return widget;
}

}  // namespace

void DamageTextPanel::OnInit(engine::UIPanelData*) {
    if (engine::GameObject* camera = engine::GameObject::Find(kCameraName))
        mainCamera = camera->GetComponent<engine::SceneCamera>();
    if (!mainCamera) engine::Log::WarningHere("no \"Main Camera\": numbers stay centred");
    BossHealthSlider = Find<engine::Slider>("BossHealthSlider");
    _widgetAsset = WidgetAsset(kWidgetAsset);
    Texts.clear();
    auto& bus = engine::TypeEventSystem::Global();
    // The handlers capture this panel, so each registration is tied to the life of its game
    // object.
    bus.Register<DamageTextEvent>(
           [this](const DamageTextEvent& e) { OnDamageText(e.target.get(), e.targetID, e.damage); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
    // The preference is read here and followed through the hall's toggle: a read of the store
    // every frame cost a query of its database.
    _clarity = ClarityMode::On();
    bus.Register<ClarityModeEvent>([this](const ClarityModeEvent& e) { _clarity = e.on; })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
    bus.Register<BossCreatedEvent>([this](const BossCreatedEvent& e) { OnBossCreated(e.BossPos.get()); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
}

void DamageTextPanel::OnOpen(engine::UIPanelData*) {
    // The bar stays hidden until OnBossCreated shows it.
    if (BossHealthSlider) BossHealthSlider->GameObject()->SetActive(false);
}

bool DamageTextPanel::WorldToLayout(const engine::Camera& camera, glm::vec3 world, glm::vec2& out) {
    const glm::vec3 s = camera.WorldToScreenPoint(world);
    if (s.z <= 0.0f) return false;
    const int width = camera.ScreenWidth();
    const int height = camera.ScreenHeight();
    if (width <= 0) return false;
    const float scale = 750.0f / static_cast<float>(width);
    // The division is done in integers and drops the fraction: a 1080 x 1920 screen gives 375 *
    // 1920 / 1080 = 666, not 666.67.
    const float halfHeight = static_cast<float>(375 * height / width);
    out = {s.x * scale - 375.0f, s.y * scale - halfHeight};
    return true;
}

void DamageTextPanel::UpdateOffsetXY(const engine::Camera& camera) {
    const int width = camera.ScreenWidth();
    if (width > 0) offsetXY = {375.0f, static_cast<float>(375 * camera.ScreenHeight() / width)};
}

glm::vec2 DamageTextPanel::V3ToV2(glm::vec3 p) {
    engine::SceneCamera* camera = mainCamera.get();
    // Without a camera every point maps to the centre of the layout.
    if (!camera) return glm::vec2(0.0f);
    // Refreshed on each call, so a changed screen size takes effect at once.
    UpdateOffsetXY(camera->camera);
    const glm::vec3 s = camera->camera.WorldToScreenPoint(p);
    const float scale = 750.0f / static_cast<float>(camera->camera.ScreenWidth());
    return {s.x * scale - offsetXY.x, s.y * scale - offsetXY.y};
}

glm::vec3 DamageTextPanel::Anchor(const engine::Transform& target) const {
    const bool boss = target.GameObject()->CompareTag(EnemyController::kBossTag);
    // With offsetZ at 2 units up, a number sits 2 units above an enemy and 4.2 above a boss, clear
    // of the boss bar at 3.5.
    return target.Position() + (boss ? kBossTextHeight : 1.0f) * offsetZ;
}

DamageText* DamageTextPanel::TakeWidget() {
    if (!_free.empty()) {
        DamageText* widget = _free.back();
        _free.pop_back();
        widget->GameObject()->SetActive(true);
        return widget;
    }
    engine::GameObject* asset = _widgetAsset.get();
    // Without the widget asset no number can be made, and OnDamageText drops the hit's number.
    if (!asset) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*asset, Transform());
    copy->SetActive(true);
    ++_made;
    return copy->GetComponent<DamageText>();
}

// Makes the widget ready for its next use: the pop is stopped before the scale is set back, so it
// can't change it again. The widget is not removed from Texts here; each caller must do that
// itself.
void DamageTextPanel::Recycle(DamageText* widget) {
    widget->StopPop();
    widget->ResetDamage();
    widget->Transform()->SetLocalScale(glm::vec3(1.0f));
    widget->GameObject()->SetActive(false);
    _free.push_back(widget);
}

void DamageTextPanel::Place(DamageText* widget) {
    if (engine::RectTransform* rect = widget->rect.get()) rect->SetAnchoredPosition(V3ToV2(widget->point));
}

void DamageTextPanel::OnDamageText(engine::Transform* target, std::int32_t targetID, float damage) {
    // Merging comes first, so a hit on a life that already has a number needs no target, uses up
    // no place in the clarity limit and takes no widget.
    for (DamageText* widget : Texts) {
        if (widget->TargetID == targetID) {
            widget->AddDamage(damage);
            widget->timer = kNumberSeconds;
            return;
        }
    }
    if (!target) return;
    if (_clarity) {
        std::int32_t pushedOut = 0;
        if (!_clarityCap.Admit(engine::Time::TimeSinceStart(), targetID, damage, pushedOut)) return;
        // The displaced number ends at once; Update drops it from the list.
        for (DamageText* widget : Texts)
            if (pushedOut != 0 && widget->TargetID == pushedOut) widget->timer = -1.0f;
    }
    // The front is the number created first, not the one hit longest ago: merging restarts a
    // number's time but does not move it. Recycling it here means TakeWidget can use it straight
    // away.
    if (Texts.size() >= kMaxNumbers) {
        Recycle(Texts.front());
        Texts.erase(Texts.begin());
    }
    DamageText* widget = TakeWidget();
    if (!widget) return;
    widget->SetDamage(targetID, target, damage);
    // Kept with the number so that Update can compare the enemy's HashID with TargetID and notice
    // a new life.
    widget->TargetEnemy = target->GameObject()->GetComponent<EnemyController>();
    widget->point = Anchor(*target);
    // Placed at once, so a reused widget does not appear where its previous number ended.
    Place(widget);
    Texts.push_back(widget);
}

void DamageTextPanel::OnBossCreated(engine::Transform* boss) {
    if (!boss) return;
    if (BossHealthSlider) BossHealthSlider->GameObject()->SetActive(true);
    BossTransform = boss;
    const EnemyController* enemy = boss->GameObject()->GetComponent<EnemyController>();
    // The hit points at this moment become the full length of the bar; Update divides by them.
    constBossHP = enemy ? enemy->HitPoint : 0.0f;
}

void DamageTextPanel::Update() {
    const float dt = engine::Time::DeltaTime();
    // A recycled widget leaves the list at once: the pool may hand it out again within this frame,
    // and it must not then be on the list twice.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        DamageText* widget = Texts[i];
        if (widget->TargetID == 0) continue;
        widget->timer -= dt;
        // A number pushed out by the clarity limit also leaves here, since its timer was set to
        // -1.
        if (widget->timer < 0.0f) {
            Recycle(widget);
            continue;
        }
        // A number whose enemy died, or lives again as another enemy, stays where it was.
        if (const engine::Transform* target = widget->TargetPoint.get()) {
            const engine::GameObject* object = target->GameObject();
            const EnemyController* enemy = widget->TargetEnemy.get();
            if (object->ActiveInHierarchy() && enemy && enemy->HashID == widget->TargetID)
                widget->point = Anchor(*target);
        }
        Place(widget);
        // Moves survivors forward over the gaps and keeps their order: if B ends in A, B, C, the
        // list becomes A, C. resize then cuts off the leftover tail.
        Texts[kept++] = widget;
    }
    Texts.resize(kept);

    if (!BossHealthSlider) return;
    const engine::Transform* boss = BossTransform.get();
    if (boss && boss->GameObject()->ActiveInHierarchy()) {
        if (auto* rect = BossHealthSlider->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(V3ToV2(boss->Position() + kBossBarHeight * offsetZ));
        const EnemyController* enemy = boss->GameObject()->GetComponent<EnemyController>();
        const float hp = enemy ? enemy->HitPoint : 0.0f;
        // A boss that arrived with 10000 and has 2500 left shows 0.25. A starting value of zero
        // gives an empty bar instead of a division by zero.
        BossHealthSlider->SetValueWithoutNotify(constBossHP > 0.0f ? hp / constBossHP : 0.0f);
    } else if (BossHealthSlider->GameObject()->ActiveSelf()) {
        BossTransform = nullptr;
        BossHealthSlider->GameObject()->SetActive(false);
    }
}
