#pragma once
// Draws the screens over the world each frame: the widget tree of every open, showing panel in
// layer order (images with sprite, colour and fill; texts in the game's rounded font with their
// colour runs, line breaks and alignment; raw images as their colour), the floating joystick in
// the joystick screen's place, the overlays under the UI root (the toast), and last the
// simulated phone host's full-screen ad. It joins the frame loop just before the renderer, so
// what it queues is drawn that same frame; headless it queues nothing.
//
// Sliders and toggles need nothing of their own: their fill, handle and check mark are child
// images that the widget logic moves and switches.
//
// A label whose object carries TextSpacing is laid out whole (every line and colour run), the
// effect moves its characters, then the moved characters are drawn.
#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/render/UIBatch.h"
#include "game/core/TextSpacing.h"

namespace engine {
class GameObject;
class HostBridge;
class Image;
class Joystick;
class RectTransform;
class Renderer;
class Text;
class UIPanel;
}  // namespace engine

class ScreenView : public engine::EngineSystem {
  public:
    static constexpr const char* kJoystickPanel = "JoystickPanel";

    // `joystick` and `host` may be null (no joystick drawn, no ad overlay).
    ScreenView(engine::Renderer& renderer, const engine::Joystick* joystick, engine::HostBridge* host);

    void Render() override;
    // Queues the whole UI into a batch (what Render does, without the renderer check).
    void Draw(engine::UIBatch& ui);

    // The ad's close button in layout space, while an ad that may be closed is up.
    bool AdCloseButtonContains(glm::vec2 layoutPoint) const;
    // Whether an ad covers the screen (it takes every press).
    bool AdShowing() const;

    // One line of a text label split into colour runs (exposed for tests).
    struct Run {
        std::string_view text;
        glm::vec4 colour;
    };
    struct Line {
        std::size_t firstRun = 0, runCount = 0;
    };
    // Splits `text` at line breaks and <color=#RRGGBB[AA]> ... </color> tags (the value may be
    // quoted: <color='#FFFFFF'>, <color="#FFFFFF">); untagged runs take `colour`. Views point
    // into `text`.
    static void SplitRuns(std::string_view text, glm::vec4 colour, std::vector<Run>& runs,
                          std::vector<Line>& lines);
    // Breaks the lines at spaces so that none is wider than `maxWidth` (as `measure` counts); a
    // word wider than that stays whole on its own line. Views point into the same text.
    static void WrapRuns(const std::vector<Run>& runs, const std::vector<Line>& lines, float maxWidth,
                         const std::function<float(std::string_view)>& measure, std::vector<Run>& outRuns,
                         std::vector<Line>& outLines);

  private:
    void DrawTree(engine::UIBatch& ui, const engine::GameObject* object);
    void DrawImage(engine::UIBatch& ui, const engine::Image& image, const engine::RectTransform& rect);
    void DrawText(engine::UIBatch& ui, const engine::Text& text, const engine::RectTransform& rect);
    void ApplySpacing(TextSpacing& spacing);
    void DrawJoystick(engine::UIBatch& ui);
    void DrawAd(engine::UIBatch& ui);

    engine::Renderer& _renderer;
    const engine::Joystick* _joystick;
    engine::HostBridge* _host;
    std::vector<engine::UIPanel*> _panels;
    std::vector<Run> _runs, _wrappedRuns;
    std::vector<Line> _lines, _wrappedLines;
    // A label's characters, and the same in the effect's form; kept to avoid allocating.
    std::vector<engine::GlyphVertex> _glyphs;
    std::vector<TextSpacing::Vertex> _spacingMesh;
};
