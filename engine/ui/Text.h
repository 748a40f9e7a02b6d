#pragma once
// A text label. The string may carry <color=#RRGGBB> ... </color> runs and "\n"
// line breaks; the renderer lays it out in the rectangle by the alignment.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Graphic {
  public:
    // Labels do not catch the pointer unless asked to.
    Text() { SetRaycastTarget(false); }
    Text(const Text&) = default;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    // A font name (Assets::FontPath); "" is the default font.
    void SetFont(std::string font) { _font = std::move(font); }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }

    static TextAnchor AlignmentFromName(const std::string& name);

  private:
    std::string _text;
    std::string _font;
    int _fontSize = 32;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
};

}  // namespace engine
