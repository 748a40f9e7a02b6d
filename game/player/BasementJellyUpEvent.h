#pragma once
// Event-bus record: put this hero (a JellyType value 0 to 7) on the hall's display stand. The
// hero screen sends it; the Basement places a copy of that hero's model on its turntable.
#include <cstdint>

struct BasementJellyUpEvent {
    std::int32_t JellyType = 0;
};
