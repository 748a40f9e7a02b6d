#pragma once
// The rule by which a projectile's contact counts as touching an enemy: the other collider's
// object is tagged "Enemy" or "Boss" and the collider is a capsule or a box (the body). Other
// shapes on an enemy (sensing spheres and the like) are not its body.
class EnemyController;
namespace engine {
class Collider;
}

class EnemyBody {
  public:
    // The enemy whose body `other` is, or null.
    static EnemyController* Of(engine::Collider* other);
    // The same, alive (not dead) and with its collider active and enabled.
    static EnemyController* Living(engine::Collider* other);
};
