#pragma once
// The physics of the enemy templates and of the screen volume.
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

class EnemyPhysics {
  public:
    // A dynamic body with a solid upright capsule (the crowd keeps apart) and a trigger circle
    // of `contactRadius` (meets the hero's "Player" trigger), all on `layer`.
    static void AddEnemyBody(engine::GameObject* enemy, float radius, float height, float mass,
                             float contactRadius, int layer);
    // A kinematic box trigger of `size` on `screenLayer`, which meets the enemies' layer only
    // (set in the running physics system's layer matrix).
    static void AddScreenVolume(engine::GameObject* volume, glm::vec3 size, int enemyLayer, int screenLayer);
};
