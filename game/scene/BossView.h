#pragma once
// Draws a boss from primitives, one look per boss class (bat, fire spirit, spider, knight,
// rock golem), two to three times the crowd's size, and plays its states from the game's
// components: the entrance (rising and rearing up while `rage` is not yet set), the walk
// (legs, wings or flames keep time with its speed), the attack pose while the animator's
// "Attack" bool is set, and the death: when a dying boss is destroyed its remains collapse
// and sink for kDeathSeconds on an object of their own.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class BossView : public engine::Component {
  public:
    enum class Look { Bat, Fire, Spider, Knight, Rock };
    static constexpr float kDeathSeconds = 1.6f;

    BossView() = default;
    BossView(const BossView&) = default;

    // The look of the boss on this object (by its class); Bat when it is no boss.
    static Look LookOf(const engine::GameObject& boss);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    // The pose at this moment: 0..1 weights of the entrance, the attack and the death.
    struct Pose {
        float clock = 0.0f;  // walk phase, seconds
        float entrance = 0.0f;
        float attack = 0.0f;
        float death = 0.0f;
    };
    void Draw(const glm::mat4& base, const Pose& pose) const;

    Look _look = Look::Bat;
    float _scale = 1.0f;
    float _walk = 0.0f;  // the walk phase, advanced by distance walked
    float _attack = 0.0f;
    float _entrance = 1.0f;
    float _dying = -1.0f;  // seconds since the death, -1 alive
    glm::vec3 _last{0.0f};
    bool _remains = false;  // this object only shows a death
};
