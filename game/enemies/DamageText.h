#pragma once
// One floating damage number over a hit enemy (a pooled HUD widget). The damage numbers screen
// places it and merges hits: a hit on the enemy life the number already follows (same TargetID)
// adds to Damage, which re-runs the change handler; any other hit takes a widget from the pool
// and calls SetDamage. Every merged hit, up to the seventh, turns the number from white towards
// red and grows it by 7 %. Hits in the same frame show as their sum and pop the number once
// (one colour step, one set of tweens): a crowd hit by several projectiles at once would
// otherwise start three tweens per hit.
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
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class DamageText : public engine::Component {
  public:
    static constexpr std::int32_t kMaxCombo = 7;
    static constexpr float kComboGrowth = 1.07f;

    DamageText() = default;
    // Copies (pool growth) keep the widget's own text element; the value starts afresh.
    DamageText(const DamageText& other);

    engine::BindableProperty<float> Damage;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Transform> TargetPoint;
    glm::vec4 color{1.0f};
    glm::vec3 point{0.0f};
    engine::Ref<engine::Text> OneText;
    std::int32_t TargetID = 0;
    // Seconds of life left; the screen counts it down and returns the widget at 0.
    float timer = 0.0f;

    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override;

    void SetDamage(std::int32_t index, engine::Transform* target, float damage);
    // A further hit on the same enemy life: adds to Damage and restarts the life; pops the
    // number unless it already popped in this frame.
    void AddDamage(float damage);
    void ResetDamage();
    // Ends the tweens of the last pop (the widget goes back to the pool): through the handles,
    // as a search of the tween pool for this widget's tweens costs a pass over every tween.
    void StopTweens();

    std::int32_t DamageCombo() const { return _damageCombo; }
    float ComboScale() const { return _scale; }

    // The shown text of a damage value: its integer part, "1" for anything between 0 and 1.
    static std::string DamageLabel(float value);

  private:
    void OnDamageChanged(float value);

    std::int32_t _damageCombo = 0;
    float _scale = 1.0f;
    long long _poppedFrame = -1;
    // The last pop's grow, settle and tint; a new pop replaces them.
    engine::Tween _grow, _settle, _tint;
    bool _registered = false;
};
