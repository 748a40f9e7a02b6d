#pragma once
// A bar chart of win rate per chapter, drawn pixel by pixel (no window, no GPU) and written as a
// PNG: a bar per chapter with its percentage above and its number below, grid lines every 20 %,
// and the goals as dashed lines (green at 80 %, red at 20 %). Numbers use a 3 x 5 pixel font.
#include <cstdint>
#include <string>
#include <vector>

class WinRateChart {
  public:
    struct Bar {
        std::int32_t chapter = 0;
        float winRate = 0.0f;  // 0..1
    };

    static constexpr int kWidth = 720;
    static constexpr int kHeight = 420;

    // The chart's pixels, RGBA rows top-down.
    static std::vector<unsigned char> Draw(const std::vector<Bar>& bars);
    // Draws and writes; false when the file could not be written.
    static bool Write(const std::string& path, const std::vector<Bar>& bars);
};
