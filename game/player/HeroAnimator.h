#pragma once
// The hero model's animation state: named bool parameters ("Run", "Die") and triggers ("ReSet")
// that game code sets and the renderer reads to pick the clip. The engine has no animator of its
// own, so this is game-side state; it plays nothing itself.
//
// A trigger stays set until the renderer consumes it (ConsumeTrigger), as an animator's trigger
// does until a transition uses it. Setting a parameter that exists allocates nothing, so the
// per-step "Run" write is free in the steady state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

class HeroAnimator : public engine::Component {
  public:
    HeroAnimator() = default;
    HeroAnimator(const HeroAnimator& other) = default;

    void SetBool(std::string_view name, bool value);
    // False for a parameter never set.
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Whether the trigger is set; reading it clears it (the renderer starts the transition).
    bool ConsumeTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // How often the trigger was fired since the animator was made (for tests and the log).
    std::int32_t TriggerCount(std::string_view name) const;

  private:
    struct Parameter {
        std::string name;
        bool value = false;  // a bool's value, or a trigger's pending flag
        bool trigger = false;
        std::int32_t fired = 0;
    };
    Parameter& Find(std::string_view name, bool trigger);
    const Parameter* Find(std::string_view name) const;

    std::vector<Parameter> _parameters;
};
