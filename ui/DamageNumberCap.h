#pragma once
// Clarity mode's limit on damage numbers: in each second only the largest few new numbers show.
// A new number is let in while fewer than kPerSecond came in this second; after that only one
// larger than the smallest let in, which it pushes out (the screen takes that number away). A
// hit merging into a number already shown is not a new number and never asks.
//
//     std::int32_t pushedOut = 0;
//     if (!cap.Admit(now, targetID, damage, pushedOut)) return;   // too small this second
//     if (pushedOut != 0) ...                                        // take that number away
#include <array>
#include <cstddef>
#include <cstdint>

class DamageNumberCap {
  public:
    static constexpr std::size_t kPerSecond = 4;
    static constexpr float kWindowSeconds = 1.0f;

    // `now` in game seconds; `pushedOut` is the target id of the number it displaces, else 0.
    bool Admit(float now, std::int32_t targetID, float damage, std::int32_t& pushedOut);
    void Reset();

  private:
    struct Entry {
        std::int32_t targetID = 0;
        float damage = 0.0f;
    };
    std::array<Entry, kPerSecond> _entries{};
    std::size_t _count = 0;
    float _windowStart = -1.0f;
};
