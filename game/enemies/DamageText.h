#pragma once
// One floating damage number over a hit enemy (a pooled HUD widget). The damage numbers screen
// places it and merges hits: a hit on the enemy life the number already follows (same TargetID)
// adds to Damage, which re-runs the change handler; any other hit takes a widget from the pool
// and calls SetDamage. Every merged hit, up to the seventh, turns the number from white towards
// red and grows it by 7 %. Hits in the same frame show as their sum and pop the number once
// (one colour step): a crowd hit by several projectiles at once would otherwise pop it per hit.
//
// A pop grows the number to 1.2 times its size in 0.1 s, holds it, settles it back from 0.25 s
// to 0.75 s and tints it in 0.35 s (each step eased out). The widget plays this itself in
// LateUpdate as a formula of the pop's age, with no tweens: sixty numbers in play used to cost
// 180 tweens a frame, and a pop three tween starts and three kills.
//
// The screen owns following TargetPoint and counting `timer` down; this component keeps the
// number's value, colour and size.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/arch/BindableProperty.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class EnemyController;

class DamageText : public engine::Component {
  public:
    static constexpr std::int32_t kMaxCombo = 7;
    static constexpr float kComboGrowth = 1.07f;
    // The pop: grow to kPopGrowth times the size in kGrowSeconds, settle back from kSettleDelay
    // for kSettleSeconds, the colour in kTintSeconds.
    static constexpr float kPopGrowth = 1.2f;
    static constexpr float kGrowSeconds = 0.1f;
    static constexpr float kSettleDelay = 0.25f;
    static constexpr float kSettleSeconds = 0.5f;
    static constexpr float kTintSeconds = 0.35f;

    DamageText() = default;
    // Copies (pool growth) keep the widget's own text element; the value starts afresh.
    DamageText(const DamageText& other);

    engine::BindableProperty<float> Damage;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Transform> TargetPoint;
    // The enemy on TargetPoint's object (looked up once by the screen, not every frame).
    engine::Ref<EnemyController> TargetEnemy;
    glm::vec4 color{1.0f};
    glm::vec3 point{0.0f};
    engine::Ref<engine::Text> OneText;
    std::int32_t TargetID = 0;
    // Seconds of life left; the screen counts it down and returns the widget at 0.
    float timer = 0.0f;

    void Awake() override;
    // Plays the pop (after every Update, where hits land, as the tweens did).
    void LateUpdate() override;
    void OnCloned(const engine::CloneMap& map) override;

    void SetDamage(std::int32_t index, engine::Transform* target, float damage);
    // A further hit on the same enemy life: adds to Damage and restarts the life; pops the
    // number unless it already popped in this frame.
    void AddDamage(float damage);
    void ResetDamage();
    // Ends the last pop where it stands (the widget goes back to the pool).
    void StopPop();
    bool Popping() const { return _popAge >= 0.0f; }

    std::int32_t DamageCombo() const { return _damageCombo; }
    float ComboScale() const { return _scale; }

    // The shown text of a damage value: its integer part, "1" for anything between 0 and 1.
    static std::string DamageLabel(float value);

  private:
    void OnDamageChanged(float value);
    void ShowPop();

    std::int32_t _damageCombo = 0;
    float _scale = 1.0f;
    long long _poppedFrame = -1;
    // Seconds since the last pop (negative: none playing) and the size and colour it started
    // from; a new pop starts from where the last one stands.
    float _popAge = -1.0f;
    float _popFromScale = 1.0f;
    glm::vec4 _popFromColor{1.0f};
    bool _registered = false;
};
