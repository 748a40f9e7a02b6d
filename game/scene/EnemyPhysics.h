#pragma once
// The physics of the enemy templates, the hero's reach and the screen volume.
//
// An enemy is one solid upright capsule on the enemies' layer (the crowd keeps apart). Touching
// is the hero's business: a trigger circle a little wider than the hero's body, tagged "Player"
// on a layer of its own that meets only enemies, tells each enemy when it touches the hero. One
// trigger on the hero instead of one on every enemy keeps a packed crowd free of trigger
// contacts between enemies.
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

class EnemyPhysics {
  public:
    static constexpr const char* kReachName = "EnemyReach";

    // A dynamic body with a solid upright capsule on `layer`.
    static void AddEnemyBody(engine::GameObject* enemy, float radius, float height, float mass, int layer);
    // A child of the hero, tagged like it, with a trigger circle `reach` wider than the hero's
    // capsule (radius 0.5 when it has none), on `reachLayer`. Returns the child.
    static engine::GameObject* AddHeroReach(engine::GameObject* hero, float reach, int reachLayer);
    // The layer matrix of the running physics system: the reach and the screen volume meet only
    // the enemies' layer and the held one; the held layer (a black hole's catch) meets only the
    // reach and the screen volume (the skills add their own layer), so a held body neither
    // pushes nor is pushed by the crowd or the hero. `heldLayer` -1: none.
    static void SetLayerRules(int enemyLayer, int reachLayer, int screenLayer, int heldLayer = -1);
    // A kinematic box trigger of `size` on `screenLayer`.
    static void AddScreenVolume(engine::GameObject* volume, glm::vec3 size, int screenLayer);
};
