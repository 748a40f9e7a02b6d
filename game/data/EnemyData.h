#pragma once
// One row of the enemy table: the strength of one enemy kind in one chapter.
#include <string>

#include "engine/json/JsonFields.h"

struct EnemyData {
    std::string Type;  // label only
    float Attack = 0;  // hit points drained per second of contact
    float HitPoint = 0;
    float RunSpeed = 1;  // times the kind's run speed (later chapters' crowds are quicker)
};
GLOBBIT_JSON_RECORD(EnemyData, Type, Attack, HitPoint, RunSpeed)
