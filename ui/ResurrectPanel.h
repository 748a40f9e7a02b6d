#pragma once
// The revive offer, shown the first time in a run that the hero's hit points drop below zero:
// five seconds of game time, shown by a ring, to revive by rewarded video "Resurrection". The
// screen answers the player manager exactly once with ResurrectEvent: true after a watched video,
// false when the time runs out. While the video plays the countdown waits for its answer (a video
// takes longer than the offer lasts), and further presses do nothing; a failed video (or a host
// that cannot play one) shows the toast and the countdown goes on from where it stood.
// While the screen shows no run is being played (GameManager::IsLazyTime).
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPanel.h"

class ResurrectPanelData : public engine::UIPanelData {};

class ResurrectPanel : public engine::UIPanel {
  public:
    static constexpr float kSeconds = 5.0f;
    static constexpr const char* kVideoEvent = "Resurrection";
    static constexpr float kInsertAdHoldOff = 30.0f;

    void OnButtonDown();

    float Timer() const { return timer; }
    bool VideoPlaying() const { return _videoPlaying; }

    void Update() override;

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;

  private:
    void Answer(bool revive);

    engine::Ref<engine::Image> _ring;
    float timer = kSeconds;
    bool _videoPlaying = false;
    bool _answered = false;
};
