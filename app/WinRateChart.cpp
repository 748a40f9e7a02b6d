/*
 * Turns a list of win rates into an RGBA pixel buffer and hands it to the PNG writer. Draw lays
 * out the plot and paints back to front through Canvas, whose shapes and digits all end in one
 * clipped pixel write. Later shapes cover earlier ones, so the order of the calls is part of the
 * picture.
 */
#include "app/WinRateChart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Screenshot.h"

namespace {

struct Colour {
    unsigned char r, g, b;
};

constexpr Colour kBackground{255, 255, 255};
constexpr Colour kGrid{225, 225, 230};
constexpr Colour kAxis{60, 60, 70};
constexpr Colour kBarColour{70, 120, 190};
constexpr Colour kGoalHigh{40, 160, 60};
constexpr Colour kGoalLow{200, 50, 50};
constexpr Colour kText{30, 30, 40};

// Margins in pixels around the plot. The left one holds the widest grid label: "100%" is 45 wide
// and ends 10 before the plot, so it starts at x = 15.
constexpr int kLeft = 70, kRight = 20, kTop = 40, kBottom = 50;
constexpr int kFontScale = 3;

// 3 x 5 glyphs, a row per entry, bit 2 the left column: 0-9 then '%'.
constexpr std::array<std::array<unsigned char, 5>, 11> kGlyphs = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
    {5, 1, 2, 4, 5},  // %
}};

// Borrows the pixel buffer, which must outlive it and hold kWidth * kHeight * 4 bytes, since Set
// checks coordinates but not the buffer's size.
class Canvas {
  public:
    explicit Canvas(std::vector<unsigned char>& pixels) : _pixels(pixels) {}

    void Set(int x, int y, Colour c) {
        // Clipping comes before the cast to size_t, where a negative coordinate would become a
        // huge index.
        if (x < 0 || y < 0 || x >= WinRateChart::kWidth || y >= WinRateChart::kHeight) return;
        const std::size_t i =
            (static_cast<std::size_t>(y) * WinRateChart::kWidth + static_cast<std::size_t>(x)) * 4;
        _pixels[i] = c.r;
        _pixels[i + 1] = c.g;
        _pixels[i + 2] = c.b;
        _pixels[i + 3] = 255;
    }
    // Both corners are included and may come in either order, so equal corners paint one pixel.
    void Fill(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, c);
    }
    // Two pixels thick (y and y + 1). With dash 8, offsets 0-7 from x0 are painted, 8-15 left
    // blank, and so on; dash 0 is solid.
    void HorizontalLine(int x0, int x1, int y, Colour c, int dash = 0) {
        for (int x = x0; x <= x1; ++x)
            if (dash == 0 || ((x - x0) / dash) % 2 == 0) Fill(x, y, x, y + 1, c);
    }
    // Text of digits and '%', its top-left at (x, y).
    void Text(int x, int y, const std::string& text, Colour c) {
        for (const char ch : text) {
            const int glyph = ch == '%' ? 10 : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
            if (glyph >= 0)
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (kGlyphs[static_cast<std::size_t>(glyph)][static_cast<std::size_t>(row)] &
                            (4 >> col))
                            Fill(x + col * kFontScale, y + row * kFontScale,
                                 x + col * kFontScale + kFontScale - 1, y + row * kFontScale + kFontScale - 1,
                                 c);
            // A character without a glyph still advances by 12 pixels, which keeps the text in
            // step with TextWidth.
            x += 4 * kFontScale;
        }
    }
    // Each character takes 12 pixels less the last one's 3-pixel gap: "80%" is 33 wide.
    static int TextWidth(const std::string& text) {
        return static_cast<int>(text.size()) * 4 * kFontScale - kFontScale;
    }

  private:
    std::vector<unsigned char>& _pixels;
};

}  // namespace

std::vector<unsigned char> WinRateChart::Draw(const std::vector<Bar>& bars) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    Canvas canvas(pixels);
    canvas.Fill(0, 0, kWidth - 1, kHeight - 1, kBackground);
    const int plotBottom = kHeight - kBottom;
    const int plotHeight = plotBottom - kTop;
    // Rows grow downwards, so a higher rate gives a smaller y: the plot spans 370 to 40, and 0.5
    // lands on 205. Clamping keeps out-of-range rates inside the plot.
    auto yOf = [&](float rate) {
        return plotBottom -
               static_cast<int>(std::lround(std::clamp(rate, 0.0f, 1.0f) * static_cast<float>(plotHeight)));
    };
    for (int percent = 0; percent <= 100; percent += 20) {
        const int y = yOf(static_cast<float>(percent) / 100.0f);
        canvas.HorizontalLine(kLeft, kWidth - kRight, y, kGrid);
        const std::string label = std::to_string(percent) + "%";
        canvas.Text(kLeft - 10 - Canvas::TextWidth(label), y - 7, label, kText);
    }
    // At least one slot, so an empty list doesn't divide by zero. Ten bars get 63-pixel slots and
    // 37-pixel bars, the first starting at x = 83.
    const int slots = std::max<int>(1, static_cast<int>(bars.size()));
    const int slotWidth = (kWidth - kLeft - kRight) / slots;
    const int barWidth = std::max(4, slotWidth * 3 / 5);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int x0 = kLeft + static_cast<int>(i) * slotWidth + (slotWidth - barWidth) / 2;
        const int top = yOf(bars[i].winRate);
        // A zero rate has top equal to plotBottom; Fill would swap the rows and paint a two-pixel
        // bar, so it is skipped.
        if (top < plotBottom) canvas.Fill(x0, top, x0 + barWidth - 1, plotBottom - 1, kBarColour);
        const std::string value =
            std::to_string(static_cast<int>(std::lround(bars[i].winRate * 100.0f))) + "%";
        canvas.Text(x0 + (barWidth - Canvas::TextWidth(value)) / 2, top - 20, value, kText);
        const std::string chapter = std::to_string(bars[i].chapter);
        canvas.Text(x0 + (barWidth - Canvas::TextWidth(chapter)) / 2, plotBottom + 12, chapter, kText);
    }
    // The goals are drawn after the bars so that their dashes stay visible across them.
    canvas.HorizontalLine(kLeft, kWidth - kRight, yOf(0.8f), kGoalHigh, 8);
    canvas.HorizontalLine(kLeft, kWidth - kRight, yOf(0.2f), kGoalLow, 8);
    canvas.Fill(kLeft - 2, kTop - 10, kLeft - 1, plotBottom + 1, kAxis);
    canvas.Fill(kLeft - 2, plotBottom, kWidth - kRight, plotBottom + 1, kAxis);
    return pixels;
}

bool WinRateChart::Write(const std::string& path, const std::vector<Bar>& bars) {
    return engine::Screenshot::WritePng(path, kWidth, kHeight, Draw(bars));
}
