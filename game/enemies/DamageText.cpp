#include "game/enemies/DamageText.h"

#include <cmath>
#include <cstdio>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

DamageText::DamageText(const DamageText& other)
    : engine::Component(other),
      rect(other.rect),
      TargetPoint(nullptr),
      color(other.color),
      point(other.point),
      OneText(other.OneText) {}

void DamageText::OnCloned(const engine::CloneMap& map) {
    map.Remap(rect);
    map.Remap(OneText);
}

void DamageText::Awake() {
    if (!rect) rect = GetComponent<engine::RectTransform>();
    if (!OneText) OneText = GetComponentInChildren<engine::Text>(true);
    if (!_registered) {
        Damage.Register([this](const float& value) { OnDamageChanged(value); })
            .UnRegisterWhenGameObjectDestroyed(GameObject());
        _registered = true;
    }
    Damage.SetValueWithoutEvent(0.0f);
}

void DamageText::SetDamage(std::int32_t index, engine::Transform* target, float damage) {
    TargetID = index;
    TargetPoint = target;
    color = glm::vec4(1.0f);
    Damage.SetValue(damage);
}

void DamageText::AddDamage(float damage) {
    const float total = Damage.Value() + damage;
    timer = 1.0f;
    if (_poppedFrame != engine::Time::FrameCount()) {
        Damage.SetValue(total);
        return;
    }
    Damage.SetValueWithoutEvent(total);
    if (engine::Text* text = OneText.get()) text->SetText(DamageLabel(total));
}

void DamageText::ResetDamage() {
    Damage.SetValueWithoutEvent(0.0f);
    TargetPoint = nullptr;
    TargetID = 0;
    timer = 0.0f;
    _damageCombo = 0;
    _scale = 1.0f;
    _poppedFrame = -1;
    if (engine::Text* text = OneText.get()) {
        text->SetText(std::string());
        text->SetColor(glm::vec4(1.0f));
    }
}

void DamageText::StopTweens() {
    _grow.Kill();
    _settle.Kill();
    _tint.Kill();
}

std::string DamageText::DamageLabel(float value) {
    if (value > 0.0f && value < 1.0f) return "1";
    char buffer[32];
    // Integer part; large values stay exact up to float precision.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(value));
    return buffer;
}

void DamageText::OnDamageChanged(float value) {
    if (engine::Text* text = OneText.get()) text->SetText(DamageLabel(value));
    if (_damageCombo < kMaxCombo) {
        const std::int32_t n = ++_damageCombo;
        color = glm::vec4(1.0f - 0.05f * n, 1.0f - 0.12f * n, 1.0f - 0.12f * n, color.a);
        _scale = std::pow(kComboGrowth, static_cast<float>(n));
    }
    // The last pop's tweens end first: its delayed settle would otherwise shrink the number
    // back to the previous size while this pop grows it.
    StopTweens();
    engine::Transform* widget = Transform();
    _grow = engine::TweenManager::DOScale(widget, 1.2f * _scale, 0.1f);
    _settle = engine::TweenManager::DOScale(widget, _scale, 0.5f).SetDelay(0.25f);
    if (engine::Text* text = OneText.get()) _tint = engine::TweenManager::DOColor(text, color, 0.35f);
    timer = 1.0f;
    _poppedFrame = engine::Time::FrameCount();
}
