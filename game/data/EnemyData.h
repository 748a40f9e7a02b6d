#pragma once
// One row of the enemy table: the strength of one enemy kind in one chapter.
#include <string>

struct EnemyData {
    std::string Type;  // label only
    float Attack = 0;  // hit points drained per second of contact
    float HitPoint = 0;

    template <typename Visitor>
    static void Fields(Visitor& v, EnemyData& r) {
        v("Type", r.Type);
        v("Attack", r.Attack);
        v("HitPoint", r.HitPoint);
    }
};
