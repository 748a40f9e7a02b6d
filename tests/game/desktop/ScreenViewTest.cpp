#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Joystick.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/UIPanel.h"
#include "game/core/TextSpacing.h"
#include "game/scene/ScreenView.h"

namespace {

// A bar in code: a plain block with a label, and a fill image.
class BarPanel : public engine::UIPanel {
  public:
    engine::Image* fill = nullptr;
    engine::GameObject* label = nullptr;

  protected:
    void OnBuild() override {
        CreateNode("Back")->AddComponent<engine::Image>();
        engine::GameObject* fillObject = CreateNode("Fill");
        fill = fillObject->AddComponent<engine::Image>();
        fill->SetFillMethod(engine::FillMethod::Horizontal);
        label = CreateNode("Label");
        label->AddComponent<engine::Text>()->SetText("Lv 3");
    }
};

// A screen with one label and nothing else, so every queued vertex is one of its characters.
class LabelPanel : public engine::UIPanel {
  public:
    engine::Text* text = nullptr;
    TextSpacing* spacing = nullptr;

  protected:
    void OnBuild() override {
        engine::GameObject* label = CreateNode("Label");
        label->GetComponent<engine::RectTransform>()->SetSize({600, 300});
        text = label->AddComponent<engine::Text>();
        text->SetFontSize(40);
        text->SetAlignment(engine::TextAnchor::UpperLeft);
        spacing = label->AddComponent<TextSpacing>();
    }
};

TEST(ScreenViewTest, SplitsColourRunsAndLines) {
    const glm::vec4 white(1.0f);
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> lines;  // runs per line
        std::vector<bool> red;                        // per run: drawn in the tag's red
    };
    const Case cases[] = {
        {"Coin", {{"Coin"}}, {false}},
        {"Kill <color=#FF0000>20</color> more", {{"Kill ", "20", " more"}}, {false, true, false}},
        {"a\nb\n", {{"a"}, {"b"}, {}}, {false, false}},
        // A tag that does not parse is text.
        {"<color=red>x</color>", {{"<color=red>x"}}, {false}},
        {"<color=#FF0000FF>L1\nL2</color>", {{"L1"}, {"L2"}}, {true, true}},
        // The skill descriptions quote the value, either way.
        {"<color='#FF0000'>+5</color>%", {{"+5", "%"}}, {true, false}},
        {"<color=\"#FF0000\">+5</color>", {{"+5"}}, {true}},
        {"<color='#FF0000>x", {{"<color='#FF0000>x"}}, {false}},
    };
    std::vector<ScreenView::Run> runs;
    std::vector<ScreenView::Line> lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScreenView::SplitRuns(c.text, white, runs, lines);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            ASSERT_EQ(lines[l].runCount, c.lines[l].size());
            for (std::size_t r = 0; r < lines[l].runCount; ++r)
                EXPECT_EQ(std::string(runs[lines[l].firstRun + r].text), c.lines[l][r]);
        }
        ASSERT_EQ(runs.size(), c.red.size());
        for (std::size_t r = 0; r < runs.size(); ++r)
            EXPECT_EQ(runs[r].colour == glm::vec4(1, 0, 0, 1), c.red[r]) << "run " << r;
    }
}

// Lines break at spaces to fit the width (here one unit per character), across colour runs; a
// word wider than the line stays whole.
TEST(ScreenViewTest, WrapsLinesAtSpacesToTheWidth) {
    const glm::vec4 white(1.0f);
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;  // each line's runs joined
    };
    const Case cases[] = {
        {"short", 10, {"short"}},
        {"one two three", 8, {"one two ", "three"}},
        {"Damage <color=#FF0000>+10%</color> to all", 11, {"Damage +10% ", "to all"}},
        {"unbreakable word", 4, {"unbreakable ", "word"}},
        {"a\nb c", 2, {"a", "b ", "c"}},
    };
    const auto measure = [](std::string_view piece) { return static_cast<float>(piece.size()); };
    std::vector<ScreenView::Run> runs, wrapped;
    std::vector<ScreenView::Line> lines, wrappedLines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScreenView::SplitRuns(c.text, white, runs, lines);
        ScreenView::WrapRuns(runs, lines, c.width, measure, wrapped, wrappedLines);
        std::vector<std::string> got;
        for (const ScreenView::Line& line : wrappedLines) {
            std::string joined;
            for (std::size_t r = 0; r < line.runCount; ++r) joined += wrapped[line.firstRun + r].text;
            got.push_back(joined);
        }
        EXPECT_EQ(got, c.lines);
    }
}

// What is queued follows what the player should see: showing screens only, active objects
// only, empty fills and clear colours skipped, the joystick only while held.
TEST(ScreenViewTest, QueuesOnlyWhatIsShowing) {
    engine::UICanvas::SetScreenSize(750, 1334);
    engine::Runtime runtime;
    engine::Renderer renderer;  // headless: the batch queues geometry without GL
    engine::Joystick joystick;
    ScreenView view(renderer, &joystick, nullptr);
    engine::UIBatch& ui = renderer.UI();
    auto queued = [&] {
        ui.Flush(false);
        view.Draw(ui);
        const std::size_t n = ui.QueuedVertices();
        ui.Flush(false);
        return n;
    };
    EXPECT_EQ(queued(), 0u);

    auto* bar = engine::UIKit::OpenPanel<BarPanel>(engine::UILevel::Common);
    ASSERT_NE(bar, nullptr);
    bar->fill->SetFillAmount(0.0f);
    const std::size_t withLabel = queued();
    EXPECT_GT(withLabel, 6u);  // the back block and the label's glyphs
    bar->label->SetActive(false);
    EXPECT_EQ(queued(), 6u);  // the block alone; the empty fill adds nothing
    bar->fill->SetFillAmount(0.5f);
    EXPECT_EQ(queued(), 12u);
    bar->fill->SetAlpha(0.0f);
    EXPECT_EQ(queued(), 6u);

    engine::UIKit::HidePanel<BarPanel>();
    EXPECT_EQ(queued(), 0u);
    engine::UIKit::ShowPanel<BarPanel>();
    EXPECT_EQ(queued(), 6u);

    joystick.PointerDown({0.0f, -300.0f});
    EXPECT_GT(queued(), 6u);
    joystick.PointerUp();
    EXPECT_EQ(queued(), 6u);

    // An overlay under the root that is not a screen (the toast) is drawn too.
    engine::GameObject* toast = engine::GameObject::Create("Toast", engine::UIKit::Root()->Transform());
    toast->AddComponent<engine::RectTransform>();
    toast->AddComponent<engine::Image>();
    EXPECT_EQ(queued(), 12u);
}

// A label carrying TextSpacing is drawn with its characters moved: the n-th character of a line
// right by (n - 1) x spacing_x, each later line down by spacing_y, across colour runs, and
// spaces count as characters.
TEST(ScreenViewTest, TextSpacingMovesTheLabelsCharacterQuads) {
    engine::UICanvas::SetScreenSize(750, 1334);
    engine::Runtime runtime;
    engine::Renderer renderer;
    ScreenView view(renderer, nullptr, nullptr);
    engine::UIBatch& ui = renderer.UI();
    auto* panel = engine::UIKit::OpenPanel<LabelPanel>(engine::UILevel::Common);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ui.DefaultFont().Loaded());
    auto drawn = [&] {
        ui.Flush(false);
        view.Draw(ui);
        std::vector<glm::vec2> positions;
        for (std::size_t i = 0; i < ui.QueuedVertices(); ++i) positions.push_back(ui.QueuedPosition(i));
        ui.Flush(false);
        return positions;
    };

    struct Case {
        const char* text;
        float spacingX, spacingY;
        std::vector<glm::vec2> moves;  // per character: right, down
    };
    const Case cases[] = {
        {"ABCD", 2, 0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}},
        {"AB\nCD", 3, 5, {{0, 0}, {3, 0}, {0, 5}, {3, 5}}},
        {"<color=#FF0000>A</color>BC", 2, 0, {{0, 0}, {2, 0}, {4, 0}}},
        {"A B", 4, 0, {{0, 0}, {4, 0}, {8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        panel->text->SetText(c.text);
        panel->spacing->spacing_x = 0;
        panel->spacing->spacing_y = 0;
        const std::vector<glm::vec2> plain = drawn();
        ASSERT_EQ(plain.size(), c.moves.size() * engine::UIBatch::kGlyphVertices);
        panel->spacing->spacing_x = c.spacingX;
        panel->spacing->spacing_y = c.spacingY;
        const std::vector<glm::vec2> spaced = drawn();
        ASSERT_EQ(spaced.size(), plain.size());
        for (std::size_t v = 0; v < plain.size(); ++v) {
            const glm::vec2 move = c.moves[v / engine::UIBatch::kGlyphVertices];
            EXPECT_NEAR(spaced[v].x - plain[v].x, move.x, 1e-3f) << "vertex " << v;
            EXPECT_NEAR(spaced[v].y - plain[v].y, -move.y, 1e-3f) << "vertex " << v;
        }
    }

    // A switched-off effect leaves the label as laid out.
    panel->text->SetText("ABCD");
    panel->spacing->spacing_x = 0;
    const std::vector<glm::vec2> plain = drawn();
    panel->spacing->spacing_x = 2;
    panel->spacing->SetEnabled(false);
    EXPECT_EQ(drawn(), plain);
}

}  // namespace
