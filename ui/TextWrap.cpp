#include "ui/TextWrap.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kLatinEm = 0.5f;
constexpr float kWideEm = 1.0f;

// Bytes of the UTF-8 character starting with `lead`.
std::size_t CharBytes(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Three- and four-byte characters are the CJK ones in the game's texts.
bool IsWide(unsigned char lead) {
    return lead >= 0xE0;
}

}  // namespace

std::string TextWrap::ToWidth(std::string_view text, float width, int fontSize) {
    const float em = static_cast<float>(fontSize > 0 ? fontSize : 1);
    std::string out;
    out.reserve(text.size() + 8);
    float line = 0.0f;  // width of the current line
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (text[i] == '\n') {
            out += '\n';
            line = 0.0f;
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            if (line > 0.0f) {
                out += ' ';
                line += kLatinEm * em;
            }
            ++i;
            continue;
        }
        // The next unit: a wide character alone, or a word up to a space, break or wide character.
        std::size_t end = i;
        float unit = 0.0f;
        if (IsWide(lead)) {
            end = i + CharBytes(lead);
            unit = kWideEm * em;
        } else {
            while (end < text.size() && text[end] != ' ' && text[end] != '\n' &&
                   !IsWide(static_cast<unsigned char>(text[end]))) {
                end += CharBytes(static_cast<unsigned char>(text[end]));
                unit += kLatinEm * em;
            }
        }
        if (line > 0.0f && line + unit > width) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += '\n';
            line = 0.0f;
        }
        out.append(text.substr(i, end - i));
        line += unit;
        i = end;
    }
    return out;
}

void TextWrap::Set(engine::Text& label, std::string_view text) {
    const auto* rect = label.GameObject()->GetComponent<engine::RectTransform>();
    const float width = rect ? rect->Size().x : 0.0f;
    label.SetText(width > 0.0f ? ToWidth(text, width, label.FontSize()) : std::string(text));
}
