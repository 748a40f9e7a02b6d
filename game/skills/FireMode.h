#pragma once
#include <cstdint>

// How a BulletCreator aims its volley: each bullet in a random direction, or fanned out at
// 110-degree steps.
enum class FireMode : std::int32_t { Random = 0, Uniform = 1 };
