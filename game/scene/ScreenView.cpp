/*
 * Turns the widget tree into quads, fills, discs and glyphs queued in a UI batch. Draw walks the
 * showing panels, then the loose overlays, then the ad, and what is queued later is meant to lie
 * on top, so the order of calls is the layering. DrawTree recurses through the objects and hands
 * images and labels to their own methods, which first ask Place for the rectangle as it ends up on
 * the canvas. Labels pass through SplitRuns, WrapRuns, glyph layout and an optional spacing
 * effect. The member vectors are scratch space overwritten by the next label or frame, so nothing
 * may rely on them between calls.
 */
#include "game/scene/ScreenView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/host/HostBridge.h"
#include "engine/input/Joystick.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/UIPanel.h"

namespace {

// The rectangle as drawn: centre, size and rotation after every parent's scale and turn.
struct Placed {
    // The axes are unit vectors in canvas space, so a point inside the rectangle is the centre
    // plus distances along them, whatever the rotation.
    glm::vec2 centre, size, xAxis, yAxis;
    float rotation;  // degrees, counter-clockwise
};

// Works back from the four canvas corners, which already contain the parents' scale and turn.
// Corners (0,0), (0,50), (100,50), (100,0) give size 100 by 50, centre (50,25) and rotation 0;
// turned a quarter counter-clockwise, the x axis becomes (0,1) and the rotation 90.
Placed Place(const engine::RectTransform& rect) {
    glm::vec2 corners[4];
    rect.CanvasCorners(corners);  // lower-left, upper-left, upper-right, lower-right
    Placed p;
    const glm::vec2 across = corners[3] - corners[0];
    const glm::vec2 up = corners[1] - corners[0];
    p.size = {glm::length(across), glm::length(up)};
    // A rectangle without width or height would divide by zero here, so it gets the upright axes
    // instead.
    p.xAxis = p.size.x > 0 ? across / p.size.x : glm::vec2(1, 0);
    p.yAxis = p.size.y > 0 ? up / p.size.y : glm::vec2(0, 1);
    p.centre = (corners[0] + corners[2]) * 0.5f;
    p.rotation = glm::degrees(std::atan2(p.xAxis.y, p.xAxis.x));
    return p;
}

// Returns -1 for a character that is no hex digit, which ParseColour takes as a reason to reject
// the whole value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; false when it is neither.
bool ParseColour(std::string_view hex, glm::vec4& out) {
    // The length test also keeps the pairwise read below inside the view, as both sizes leave an
    // even number of digits after the '#'.
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    // Alpha starts at 1 and stays there for the six-digit form, which fills three channels. A pair
    // such as "80" becomes 128 / 255, about 0.5.
    float channel[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, c = 0; i < hex.size(); i += 2, ++c) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channel[c] = float(hi * 16 + lo) / 255.0f;
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
}

}  // namespace

ScreenView::ScreenView(engine::Renderer& renderer, const engine::Joystick* joystick, engine::HostBridge* host)
    : _renderer(renderer), _joystick(joystick), _host(host) {}

// Scans once, keeping `start` at the first character not yet emitted. A line break or a valid tag
// emits the text before it and moves `start` past it. Empty text still yields one line with no
// runs, and a blank line does the same.
void ScreenView::SplitRuns(std::string_view text, glm::vec4 colour, std::vector<Run>& runs,
                           std::vector<Line>& lines) {
    runs.clear();
    lines.clear();
    lines.push_back({0, 0});
    // A small stack of open colours; tags nest rarely, more than four deep keeps the last.
    glm::vec4 stack[4] = {colour, colour, colour, colour};
    int depth = 0;
    auto current = [&] { return stack[depth]; };
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        runs.push_back({piece, current()});
        ++lines.back().runCount;
    };
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            emit(text.substr(start, i - start));
            // The pending piece has to be emitted before this, because runs.size() is taken as the
            // new line's first run: "a\nb" gives the lines {0, 1} and {1, 1}.
            lines.push_back({runs.size(), 0});
            start = ++i;
            continue;
        }
        if (c == '<') {
            const std::string_view rest = text.substr(i);
            if (rest.starts_with("<color=")) {
                const std::size_t close = rest.find('>');
                glm::vec4 parsed;
                std::string_view value = close != std::string_view::npos ? rest.substr(7, close - 7) : "";
                if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
                    value.back() == value.front())
                    value = value.substr(1, value.size() - 2);
                // A tag that is not closed or whose colour does not parse is not consumed; it
                // falls through to the plain step below and shows up as text.
                if (close != std::string_view::npos && ParseColour(value, parsed)) {
                    emit(text.substr(start, i - start));
                    if (depth < 3) ++depth;
                    // The tag's alpha is multiplied by the label's, so a fading label takes its
                    // coloured words along: alpha 0.5 in the tag and 0.5 on the label give 0.25.
                    stack[depth] = glm::vec4(glm::vec3(parsed), parsed.a * colour.a);
                    i += close + 1;
                    start = i;
                    continue;
                }
            } else if (rest.starts_with("</color>")) {
                emit(text.substr(start, i - start));
                // A closing tag with nothing open is dropped from the text and leaves the base
                // colour in force.
                if (depth > 0) --depth;
                i += 8;
                start = i;
                continue;
            }
        }
        ++i;
    }
    emit(text.substr(start));
}

// Greedy wrapping: words go on the current line until the next would pass `maxWidth`. With one
// unit per character and a width of 9, "hello big world" becomes "hello big " and "world". The
// output vectors must not be the input ones, since they are cleared first.
void ScreenView::WrapRuns(const std::vector<Run>& runs, const std::vector<Line>& lines, float maxWidth,
                          const std::function<float(std::string_view)>& measure, std::vector<Run>& outRuns,
                          std::vector<Line>& outLines) {
    outRuns.clear();
    outLines.clear();
    for (const Line& line : lines) {
        // Opened before any word is placed, so an empty source line keeps its place and its
        // height.
        outLines.push_back({outRuns.size(), 0});
        float x = 0.0f;
        auto put = [&](std::string_view piece, glm::vec4 colour) {
            // Pieces of one run that follow each other on a line stay one run.
            Line& current = outLines.back();
            if (current.runCount > 0) {
                Run& last = outRuns.back();
                // Equal colour is not enough: the two views must also touch in memory, or the
                // joined view would take in characters between them, such as a tag.
                if (last.colour == colour && last.text.data() + last.text.size() == piece.data()) {
                    last.text = std::string_view(last.text.data(), last.text.size() + piece.size());
                    return;
                }
            }
            outRuns.push_back({piece, colour});
            ++current.runCount;
        };
        for (std::size_t r = 0; r < line.runCount; ++r) {
            const Run& run = runs[line.firstRun + r];
            std::size_t start = 0;
            while (start < run.text.size()) {
                // The next word with the spaces after it.
                std::size_t end = run.text.find(' ', start);
                end = end == std::string_view::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
                // Spaces that run to the end of the run leave no next word to find, so the word
                // takes the rest.
                if (end == std::string_view::npos) end = run.text.size();
                const std::string_view word = run.text.substr(start, end - start);
                // Fit is judged without the trailing spaces, while x advances with them. In the
                // example above "big" ends at 6 + 3 = 9 and still fits, though its space brings x
                // to 10.
                std::size_t visible = word.find_last_not_of(' ');
                const float wordWidth =
                    measure(word.substr(0, visible == std::string_view::npos ? 0 : visible + 1));
                // The test on x keeps a word wider than the whole line from leaving an empty line
                // in front of it.
                if (x > 0.0f && x + wordWidth > maxWidth) {
                    outLines.push_back({outRuns.size(), 0});
                    x = 0.0f;
                }
                put(word, run.colour);
                x += measure(word);
                start = end;
            }
        }
    }
}

void ScreenView::Render() {
    if (!_renderer.IsOpen()) return;
    Draw(_renderer.UI());
}

void ScreenView::Draw(engine::UIBatch& ui) {
    engine::GameObject* root = engine::UIKit::Root();
    // Panels are gathered afresh for each draw, so no pointer from an earlier frame is used.
    _panels.clear();
    engine::UIKit::PanelsInDrawOrder(_panels);
    bool joystickDrawn = false;
    for (engine::UIPanel* panel : _panels) {
        if (!panel->IsShowing()) continue;
        DrawTree(ui, panel->GameObject());
        // Drawn right after its own panel's widgets, which puts the joystick beneath the screens
        // that come later in the order.
        if (panel->PanelName() == kJoystickPanel) {
            DrawJoystick(ui);
            joystickDrawn = true;
        }
    }
    // Until the joystick screen is open (or when the game runs without it), the joystick
    // still shows where the player holds it.
    if (!joystickDrawn) DrawJoystick(ui);
    // Overlays: everything under the root that is not a screen (the toast), above the screens.
    engine::Transform* rootTransform = root->Transform();
    for (std::size_t i = 0; i < rootTransform->ChildCount(); ++i) {
        const engine::GameObject* child = rootTransform->GetChild(i)->GameObject();
        // Panels among the root's children were dealt with in the loop above; drawing them here
        // would repeat the showing ones and reveal the hidden ones.
        if (!child->GetComponent<engine::UIPanel>()) DrawTree(ui, child);
    }
    DrawAd(ui);
}

// Draws an object before its children, and children in sibling order, so later ones cover earlier
// ones. An inactive object hides its whole subtree, whereas a disabled component hides just
// itself. An object without a RectTransform draws nothing of its own, but its children are still
// visited.
void ScreenView::DrawTree(engine::UIBatch& ui, const engine::GameObject* object) {
    if (!object->ActiveSelf()) return;
    if (const auto* rect = object->GetComponent<engine::RectTransform>()) {
        if (const auto* image = object->GetComponent<engine::Image>(); image && image->Enabled())
            DrawImage(ui, *image, *rect);
        if (const auto* raw = object->GetComponent<engine::RawImage>(); raw && raw->Enabled()) {
            const Placed p = Place(*rect);
            const glm::vec4 colour = raw->DrawColor();
            // A render target's first row is its bottom (GL's order); a picture file's is its top.
            if (const engine::Texture* target = _renderer.RenderTexture(raw->Texture()))
                ui.Quad(p.centre, p.size, colour, target, {0, 1}, {1, 0}, p.rotation);
            else if (colour.a > 0.0f)
                ui.Quad(p.centre, p.size, colour,
                        raw->Texture().empty() ? nullptr : ui.Sprite(raw->Texture()), {0, 0}, {1, 1},
                        p.rotation);
        }
        if (const auto* text = object->GetComponent<engine::Text>(); text && text->Enabled())
            DrawText(ui, *text, *rect);
    }
    const engine::Transform* t = object->Transform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i) DrawTree(ui, t->GetChild(i)->GameObject());
}

void ScreenView::DrawImage(engine::UIBatch& ui, const engine::Image& image,
                           const engine::RectTransform& rect) {
    const glm::vec4 colour = image.DrawColor();
    if (colour.a <= 0.0f) return;
    const Placed p = Place(rect);
    if (p.size.x <= 0.0f || p.size.y <= 0.0f) return;
    const engine::Texture* texture = image.Sprite().empty() ? nullptr : ui.Sprite(image.Sprite());
    const float fill = image.FillAmount();
    switch (image.Fill()) {
        case engine::FillMethod::None:
            ui.Quad(p.centre, p.size, colour, texture, {0, 0}, {1, 1}, p.rotation);
            break;
        // Shrinks the quad and its texture range together, so the picture is cut off and not
        // squeezed. Since a quad is placed by its centre, it also shifts toward the filled edge:
        // 200 wide at 0.25 from the left gives width 50, shift -75 and u from 0 to 0.25.
        case engine::FillMethod::Horizontal: {
            if (fill <= 0.0f) return;
            const bool fromRight = image.FillOrigin() == 1;
            const float w = p.size.x * fill;
            const float shift = (p.size.x - w) * 0.5f * (fromRight ? 1.0f : -1.0f);
            const glm::vec2 uvMin = fromRight ? glm::vec2(1.0f - fill, 0) : glm::vec2(0, 0);
            const glm::vec2 uvMax = fromRight ? glm::vec2(1, 1) : glm::vec2(fill, 1);
            ui.Quad(p.centre + p.xAxis * shift, {w, p.size.y}, colour, texture, uvMin, uvMax, p.rotation);
            break;
        }
        // The same along the y axis, with v counted from the top of the picture: 100 high at 0.3
        // from the bottom gives height 30, shift -35 and v from 0.7 to 1.
        case engine::FillMethod::Vertical: {
            if (fill <= 0.0f) return;
            const bool fromTop = image.FillOrigin() == 1;
            const float h = p.size.y * fill;
            const float shift = (p.size.y - h) * 0.5f * (fromTop ? 1.0f : -1.0f);
            const glm::vec2 uvMin = fromTop ? glm::vec2(0, 1.0f - fill) : glm::vec2(0, 0);
            const glm::vec2 uvMax = fromTop ? glm::vec2(1, 1) : glm::vec2(1, fill);
            ui.Quad(p.centre + p.yAxis * shift, {p.size.x, h}, colour, texture, uvMin, uvMax, p.rotation);
            break;
        }
        case engine::FillMethod::Radial360:
            // The batch sweeps from 12 o'clock; the game's sweeps all start there.
            if (fill > 0.0f) ui.RadialFill(p.centre, p.size, fill, colour, texture, image.FillClockwise());
            break;
    }
}

void ScreenView::DrawText(engine::UIBatch& ui, const engine::Text& text, const engine::RectTransform& rect) {
    if (text.GetText().empty()) return;
    const glm::vec4 colour = text.DrawColor();
    if (colour.a <= 0.0f) return;
    engine::Font& font = ui.DefaultFont();
    if (!font.Loaded()) return;
    const Placed p = Place(rect);
    const glm::vec2 local = rect.Size();
    // The font follows the parents' scale, read from the width: a label 200 wide drawn at 300
    // turns font size 40 into 60. A zero width leaves the size unscaled.
    const float scale = local.x > 0.0f ? p.size.x / local.x : 1.0f;
    const float size = float(text.FontSize()) * scale;
    if (size <= 0.5f) return;
    SplitRuns(text.GetText(), colour, _runs, _lines);
    // Labels wrap inside their rectangle, as the layouts expect.
    WrapRuns(
        _runs, _lines, p.size.x, [&font, size](std::string_view piece) { return font.Measure(piece, size); },
        _wrappedRuns, _wrappedLines);
    // From here on _runs and _lines hold the wrapped label; swapping keeps the storage of both
    // pairs for the next one.
    std::swap(_runs, _wrappedRuns);
    std::swap(_lines, _wrappedLines);

    // Relies on the alignment values running row by row from the upper left, three to a row: 5 is
    // column 2, row 1, so right and middle.
    const int anchor = static_cast<int>(text.Alignment());
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const float lineHeight = font.LineHeight(size);
    // Three lines of 40 make a block of 120; in a rectangle 200 high its top edge lies at 100 for
    // upper, 60 for middle and 20 for lower. Text too tall for the rectangle spills out and is not
    // clipped here.
    const float block = lineHeight * float(_lines.size());
    const glm::vec2 half = p.size * 0.5f;
    // The block's top edge, measured up from the rectangle's centre along its y axis.
    float top = row == 0 ? half.y : (row == 1 ? block * 0.5f : -half.y + block);
    _glyphs.clear();
    for (const Line& line : _lines) {
        const float baseline = top - font.Ascent(size);
        top -= lineHeight;
        float width = 0.0f;
        for (std::size_t r = 0; r < line.runCount; ++r)
            width += font.Measure(_runs[line.firstRun + r].text, size);
        // Each line is aligned by its own width: with half.x 150 and a width of 100, x starts at
        // -150, -50 or 50.
        float x = column == 0 ? -half.x : (column == 1 ? -width * 0.5f : half.x - width);
        for (std::size_t r = 0; r < line.runCount; ++r) {
            const Run& run = _runs[line.firstRun + r];
            // Rotated labels are rare (none in the game's layouts); they are drawn upright.
            ui.LayoutText(run.text, p.centre + p.xAxis * x + p.yAxis * baseline, size, run.colour, _glyphs,
                          engine::TextAlign::Left, &font);
            x += font.Measure(run.text, size);
        }
    }
    if (TextSpacing* spacing = text.GetComponent<TextSpacing>()) ApplySpacing(*spacing);
    ui.DrawGlyphs(_glyphs, &font);
}

// Copies the glyphs into the effect's vertex form and takes back the positions alone, matched by
// index, so a colour or uv changed by the effect has no influence.
void ScreenView::ApplySpacing(TextSpacing& spacing) {
    _spacingMesh.resize(_glyphs.size());
    for (std::size_t i = 0; i < _glyphs.size(); ++i)
        _spacingMesh[i] = {glm::vec3(_glyphs[i].position, 0.0f), _glyphs[i].colour, _glyphs[i].uv};
    spacing.ModifyMesh(_spacingMesh);
    // The effect moves characters and keeps their count; anything else is not drawn moved.
    if (_spacingMesh.size() != _glyphs.size()) return;
    for (std::size_t i = 0; i < _glyphs.size(); ++i)
        _glyphs[i].position = glm::vec2(_spacingMesh[i].position);
}

void ScreenView::DrawJoystick(engine::UIBatch& ui) {
    if (!_joystick || !_joystick->Visible()) return;
    const float radius = _joystick->Radius();
    // A faint base, a stronger disc given radius - 6 as well, and the knob on top; for radius 100
    // those are 94 and a knob radius of 42.
    ui.Disc(_joystick->Centre(), radius, {1, 1, 1, 0.18f});
    ui.Disc(_joystick->Centre(), radius, {1, 1, 1, 0.5f}, radius - 6.0f);
    ui.Disc(_joystick->Knob(), radius * 0.42f, {1, 1, 1, 0.7f});
}

bool ScreenView::AdShowing() const {
    return _host && _host->Host().AdOverlay().has_value();
}

// Layout space has its origin in the middle, so the button sits 70 in from the right and top
// edges: in a layout 1000 by 2000 its centre is (430, 930). Presses count up to 45 from it,
// slightly beyond the drawn 80 by 80 square. The position is worked out again in DrawAd, so change
// both together.
bool ScreenView::AdCloseButtonContains(glm::vec2 layoutPoint) const {
    if (!_host) return false;
    const auto ad = _host->Host().AdOverlay();
    if (!ad || !ad->canSkip) return false;
    const glm::vec2 centre(engine::UICanvas::LayoutWidth() * 0.5f - 70.0f,
                           engine::UICanvas::LayoutHeight() * 0.5f - 70.0f);
    return std::abs(layoutPoint.x - centre.x) <= 45.0f && std::abs(layoutPoint.y - centre.y) <= 45.0f;
}

void ScreenView::DrawAd(engine::UIBatch& ui) {
    if (!_host) return;
    const auto ad = _host->Host().AdOverlay();
    if (!ad) return;
    const glm::vec2 size = engine::UICanvas::LayoutSize();
    // Queued first as a nearly opaque sheet over the whole layout, with the ad's own parts
    // following on top.
    ui.Quad({0, 0}, size, {0.05f, 0.05f, 0.1f, 0.92f});
    const bool rewarded = ad->adType == 4;
    const glm::vec4 white(1, 1, 1, 1);
    ui.Quad({0, 80}, {560, 320}, {0.25f, 0.3f, 0.5f, 1});
    ui.Text(rewarded ? "Rewarded video" : "Advertisement", {0, 300}, 52, white, engine::TextAlign::Centre);
    ui.Quad({0, 80}, {120, 120}, {1, 1, 1, 0.9f}, ui.Sprite("video"));
    char line[64];
    if (ad->rewardGranted)
        std::snprintf(line, sizeof line, "Reward granted");
    else
        std::snprintf(line, sizeof line, "%d s", static_cast<int>(std::ceil(ad->secondsLeft)));
    ui.Text(line, {0, -160}, 40, white, engine::TextAlign::Centre);
    // The same condition that lets AdCloseButtonContains accept a press, so the button is seen
    // exactly when it works.
    if (ad->canSkip) {
        const glm::vec2 close(size.x * 0.5f - 70.0f, size.y * 0.5f - 70.0f);
        ui.Quad(close, {80, 80}, {1, 1, 1, 0.25f});
        ui.Text("X", close + glm::vec2(0, -14), 44, white, engine::TextAlign::Centre);
    }
}
