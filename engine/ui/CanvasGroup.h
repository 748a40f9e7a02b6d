#pragma once
// Alpha and interactivity for a whole subtree of the UI: every graphic below draws
// with the product of the groups' alphas, and nothing below reacts to the pointer
// while a group is not interactable or does not block raycasts.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
  public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    // Walks `object` and its parents (enabled groups only); a short walk per query.
    static float EffectiveAlpha(const engine::GameObject* object);
    static bool AllowsInteraction(const engine::GameObject* object);

  private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace engine
