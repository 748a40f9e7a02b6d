#pragma once
// One pooled object and when it was pooled (whole Unix seconds, UTC).
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Quorva {

struct PoolItem {
    engine::Ref<engine::GameObject> obj;
    std::uint64_t time = 0;

    friend bool operator==(const PoolItem& a, const PoolItem& b) {
        return a.obj == b.obj && a.time == b.time;
    }
};

}  // namespace Quorva
