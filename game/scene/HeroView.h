#pragma once
// Draws the hero model of its Jelly's type and plays the animator's states: an idle breath,
// the "Run" bounce (hop, squash and stretch, a lean into the run), "Die" (the jelly melts into
// a puddle) and the "ReSet" trigger (back to shape). A glowing ring and a shadow under the
// hero, its silhouette where enemies stand in front of it and a yellow outline ring drawn over
// every enemy and effect keep it easy to find inside a crowd.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

class HeroView : public engine::Component {
  public:
    // Model scale: the bodies are one unit across, the hero about 1.4.
    static constexpr float kScale = 1.4f;
    static constexpr float kRunHopsPerSecond = 3.2f;
    static constexpr float kMeltSeconds = 0.6f;
    // A hero standing this far below the ground is on the hall's display stand.
    static constexpr float kBelowGround = -1.0f;

    HeroView() = default;
    HeroView(const HeroView&) = default;

    glm::vec4 ringColour{0.35f, 0.95f, 1.0f, 1.0f};
    glm::vec4 seenThroughColour{0.7f, 1.0f, 1.0f, 0.6f};
    glm::vec4 onTopColour{1.0f, 0.88f, 0.3f, 0.9f};

    void LateUpdate() override;

    // The pose at this moment, for tests: vertical offset and scale per axis.
    struct Pose {
        float lift = 0.0f;
        float sx = 1.0f, sy = 1.0f, sz = 1.0f;
        float lean = 0.0f;  // degrees forward
    };
    static Pose PoseAt(bool running, float clock, float melt);
    float Melt() const { return _melt; }

  private:
    float _clock = 0.0f;  // game time since the view started, for the bounce
    float _melt = 0.0f;   // 0 standing .. 1 a puddle
    float _run = 0.0f;    // 0 idle .. 1 running, eased so a start or stop does not jump
};
