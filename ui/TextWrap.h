#pragma once
// Line breaks for a long label: the screen view draws a label's lines as given, so a skill
// description is broken at spaces (and between CJK characters, which need none) before it is
// set. The width of a line is estimated from the font size (half an em for a Latin character,
// a full em for a CJK one), which is close enough for the game's one font; a word longer than
// a line stays whole.
#include <string>
#include <string_view>

namespace engine {
class Text;
}

class TextWrap {
  public:
    static std::string ToWidth(std::string_view text, float width, int fontSize);
    // Sets `text` on the label, broken to the label's own width.
    static void Set(engine::Text& label, std::string_view text);
};
