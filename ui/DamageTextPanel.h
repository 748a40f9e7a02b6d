#pragma once
// The floating damage numbers over hit enemies and the boss's hit-point bar.
//
// A DamageTextEvent on the enemy life a number already follows (same TargetID) adds to that
// number and restarts its one-second life; any other hit takes a widget from the pool. Every
// frame the numbers count their life down, follow their enemy while it is the same life, and go
// back to the pool when their time is up. Widgets only come from the pool and go back to it:
// in play nothing is allocated once the pool has grown to the crowd's size.
//
// At most kMaxNumbers show at once: a hit on a new enemy life when all are in use takes the
// oldest number's widget. In clarity mode only the largest few new numbers a second show
// (DamageNumberCap). A skill that sweeps a crowd hits hundreds of enemies a second, and a
// screen full of numbers reads no better than 60 while each one costs its tweens every frame.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"
#include "game/enemies/DamageText.h"
#include "ui/DamageNumberCap.h"

class DamageTextPanelData : public engine::UIPanelData {};

class DamageTextPanel : public engine::UIPanel {
  public:
    static constexpr const char* kWidgetAsset = "DamageText";
    static constexpr const char* kCameraName = "Main Camera";
    static constexpr float kBossTextHeight = 2.1f;
    static constexpr float kBossBarHeight = 1.75f;
    static constexpr float kNumberSeconds = 1.0f;
    static constexpr std::size_t kMaxNumbers = 60;

    engine::Slider* BossHealthSlider = nullptr;
    std::vector<DamageText*> Texts;
    engine::Ref<engine::SceneCamera> mainCamera;
    engine::Ref<engine::Transform> BossTransform;
    float constBossHP = 0.0f;
    glm::vec3 offsetZ{0.0f, 2.0f, 0.0f};
    glm::vec2 offsetXY{375.0f, 667.0f};

    void Update() override;

    void OnDamageText(engine::Transform* target, std::int32_t targetID, float damage);
    void OnBossCreated(engine::Transform* boss);

    // The reference-layout point (750 wide, origin at the centre) of a world point.
    glm::vec2 V3ToV2(glm::vec3 p);
    // Where a number over `target` shows: above an enemy by offsetZ, above a boss by 2.1 times.
    glm::vec3 Anchor(const engine::Transform& target) const;
    // The same mapping for any camera; false when the point is behind it.
    static bool WorldToLayout(const engine::Camera& camera, glm::vec3 world, glm::vec2& out);

    // Widgets made so far (on screen and waiting).
    std::size_t PoolSize() const { return _made; }
    std::size_t PoolFree() const { return _free.size(); }

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;

  private:
    DamageText* TakeWidget();
    void Recycle(DamageText* widget);
    void Place(DamageText* widget);
    void UpdateOffsetXY(const engine::Camera& camera);

    engine::Ref<engine::GameObject> _widgetAsset;
    std::vector<DamageText*> _free;
    std::size_t _made = 0;
    // Clarity mode (read when the screen is made, then told of each change) and its limit on
    // new numbers.
    bool _clarity = false;
    DamageNumberCap _clarityCap;
};
