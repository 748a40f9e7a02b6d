#pragma once
// The white flash of a bomb, opened by the hero's bomb pick-up at the pop-up layer. While it
// runs the game is in lazy time (no progress, no movement, no shown damage); it fades in to
// white, holds, fades out and closes itself, all on game time. In clarity mode it is a soft short
// flash instead: to a third of white and back in a fifth of a second, no hold.
#include <glm/vec4.hpp>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class WhitePanelData : public engine::UIPanelData {};

class WhitePanel : public engine::UIPanel {
  public:
    static constexpr float kFadeInSeconds = 0.2f;
    static constexpr float kHoldSeconds = 0.1f;
    static constexpr float kFadeOutSeconds = 0.3f;
    static constexpr float kSoftAlpha = 0.35f;
    static constexpr float kSoftFadeInSeconds = 0.05f;
    static constexpr float kSoftFadeOutSeconds = 0.15f;

    glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 clear{1.0f, 1.0f, 1.0f, 0.0f};
    engine::Tween _tweener;

    engine::Routine Shock();

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    engine::Image* _image = nullptr;
    // Lazy time is handed back only to a run that was being played when the flash began and
    // has not ended since: a flash must not restart play in the hall or on an end screen.
    bool _restorePlay = false;
    bool _flashing = false;
    bool _soft = false;  // clarity mode when the flash began
};
