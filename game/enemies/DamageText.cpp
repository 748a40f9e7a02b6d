#include "game/enemies/DamageText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"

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
    TargetEnemy = nullptr;
    TargetID = 0;
    timer = 0.0f;
    _damageCombo = 0;
    _scale = 1.0f;
    _poppedFrame = -1;
    _popAge = -1.0f;
    if (engine::Text* text = OneText.get()) {
        text->SetText(std::string());
        text->SetColor(glm::vec4(1.0f));
    }
}

void DamageText::StopPop() {
    _popAge = -1.0f;
}

std::string DamageText::DamageLabel(float value) {
    if (value > 0.0f && value < 1.0f) return "1";
    char buffer[48];
    // Integer part. Every new number and every pop formats one, and printf's float path is
    // the slow part of a hit: it stays only for what an integer cannot hold (huge, negative, not
    // a number). Large values stay exact up to float precision.
    if (value >= 1.0f && value < 1e18f) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value)).ptr;
        return std::string(buffer, end);
    }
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
    // The pop starts over from where the last one stands: its settle would otherwise shrink the
    // number back to the previous size while this one grows it.
    _popFromScale = Transform()->LocalScale().x;
    if (const engine::Text* text = OneText.get()) _popFromColor = text->Color();
    _popAge = 0.0f;
    timer = 1.0f;
    _poppedFrame = engine::Time::FrameCount();
}

void DamageText::LateUpdate() {
    if (_popAge < 0.0f) return;
    _popAge += engine::Time::DeltaTime();
    ShowPop();
}

void DamageText::ShowPop() {
    const float age = _popAge;
    const auto eased = [](float t) { return engine::Evaluate(engine::kDefaultEase, t); };  // clamped
    const float grown = kPopGrowth * _scale;
    float size = grown;
    if (age < kGrowSeconds)
        size = glm::mix(_popFromScale, grown, eased(age / kGrowSeconds));
    else if (age > kSettleDelay)
        size = glm::mix(grown, _scale, eased((age - kSettleDelay) / kSettleSeconds));
    Transform()->SetLocalScale(glm::vec3(size));
    if (engine::Text* text = OneText.get())
        if (age <= kTintSeconds || text->Color() != color)
            text->SetColor(glm::mix(_popFromColor, color, eased(age / kTintSeconds)));
    if (age >= kSettleDelay + kSettleSeconds) _popAge = -1.0f;  // at rest, at its size and colour
}
