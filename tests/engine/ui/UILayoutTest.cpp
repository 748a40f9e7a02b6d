/*
 * Checks how layout JSON becomes a tree of LayoutNode, first on text held in the tests and then on
 * the layouts that ship. Parse returns the layout, or null with a reason that names the faulty
 * spot, and FindNode then looks nodes up by name. The last test goes through the path a screen
 * depends on: Assets loads a layout by name and UILayoutBuilder turns its root into objects, with
 * logged warnings counted as failures.
 */
#include "engine/ui/UILayout.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UILayout, ReadsNodesWidgetsAndBindings) {
    // The root node sits under a "root" key here; the refused documents below put it at the top
    // level, and both forms are read.
    auto layout = UILayout::Parse(R"({"root": {
        "name": "GMPanel", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
        "children": [
          {"name": "Button9", "pos": [10, -20], "size": [200, 80], "active": false,
           "image": {"sprite": "btn", "color": "#FF000080", "fillMethod": "Radial360", "fillAmount": 0.5},
           "button": {"onClick": [{"call": "OnButton", "arg": 9}, "OnButton0"], "onDown": {"call": "Mode", "arg": "Shop"}},
           "children": [{"name": "Label", "text": {"text": "Nine", "fontSize": 28, "alignment": "MiddleLeft"}}]},
          {"name": "Sound", "toggle": {"isOn": false, "graphic": "Check", "onValueChanged": "OnToggleVedio"},
           "components": [{"type": "GOScale", "scaleValue": 1.1}]}
        ]}})");
    ASSERT_NE(layout, nullptr);
    const LayoutNode& root = layout->Root();
    EXPECT_EQ(root.name, "GMPanel");
    EXPECT_EQ(root.anchorMax, glm::vec2(1, 1));

    const LayoutNode* button = layout->FindNode("Button9");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->active);
    EXPECT_EQ(button->pos, glm::vec2(10, -20));
    ASSERT_TRUE(button->image.has_value());
    // The colour has four hex pairs and the last is alpha: 80 is 128 of 255, about 0.5.
    EXPECT_FLOAT_EQ(button->image->color.a, 128.0f / 255.0f);
    EXPECT_EQ(button->image->fillMethod, "Radial360");
    // A binding list may mix both forms: an object with "call" and "arg", and a bare handler name,
    // which leaves hasArg false.
    ASSERT_EQ(button->button->onClick.size(), 2u);
    EXPECT_EQ(button->button->onClick[0].handler, "OnButton");
    EXPECT_TRUE(button->button->onClick[0].hasArg);
    EXPECT_EQ(button->button->onClick[0].intArg, 9);
    EXPECT_FALSE(button->button->onClick[1].hasArg);
    // A single binding needs no array and is read as a list of one. A text argument lands in
    // stringArg, a whole number in intArg.
    EXPECT_EQ(button->button->onDown[0].stringArg, "Shop");
    // Label is a child of Button9, so the search goes deeper than the root's own children.
    EXPECT_EQ(layout->FindNode("Label")->text->fontSize, 28);

    const LayoutNode* sound = layout->FindNode("Sound");
    EXPECT_FALSE(sound->toggle->isOn);
    EXPECT_EQ(sound->toggle->onValueChanged[0].handler, "OnToggleVedio");
    ASSERT_EQ(sound->components.size(), 1u);
    EXPECT_EQ(sound->components[0].type, "GOScale");
    // Settings of a component stay JSON, so the parser needs no knowledge of GOScale or its
    // fields.
    EXPECT_FLOAT_EQ(sound->components[0].settings["scaleValue"].get<float>(), 1.1f);
}

TEST(UILayout, MalformedDocumentsAreRefusedWithAReason) {
    struct Case {
        const char* text;
        // A part of the expected message. Dots lead to fields, brackets to array entries and
        // slashes to named child nodes, as in A/B/C.active; a child without a name is given by its
        // index, A.children[0].
        const char* reason;
    } cases[] = {
        {"{not json", "malformed"},
        {R"({"children": []})", "the root node has no name"},
        {R"({"name": "A", "children": [{"name": ""}]})", "A.children[0] has no name"},
        {R"({"name": "A", "pos": [1]})", "A.pos must be [x, y], found an array"},
        {R"({"name": "A", "scale": [1, "2"]})", "A.scale[1] must be a number, found a string"},
        {R"({"name": "A", "image": {"color": "#12"}})", "A.image.color must be [r, g, b(, a)]"},
        {R"({"name": "A", "image": null})", "A.image must be an object or array, found null"},
        {R"({"name": "A", "text": {"fontSize": 2.5}})",
         "A.text.fontSize must be a whole 32-bit number, found 2.5"},
        {R"({"name": "A", "button": {"onClick": [3]}})", "A.button.onClick[0] must be a handler name"},
        {R"({"name": "A", "button": {"onUp": {"call": "Up", "arg": []}}})",
         "A.button.onUp.arg must be a number, text or bool, found an array"},
        {R"({"name": "A", "components": [{"scaleValue": 1}]})",
         "A.components[0].type must be a component type"},
        {R"({"name": "A", "children": {}})", "A.children must be an array, found an object"},
        {R"({"name": "A", "children": [7]})", "A.children[0] must be an object, found a whole number"},
        {R"({"name": "A", "children": [{"name": "B", "children": [{"name": "C", "active": "yes"}]}]})",
         "A/B/C.active must be a boolean, found a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a reason left by the previous document can't satisfy this one.
        std::string error;
        EXPECT_EQ(UILayout::Parse(c.text, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/UILayoutBuilder.h"

namespace engine {
namespace {

// Every layout shipped in assets/ui parses, and builds with every link (fill, handle,
// check mark, group) resolved, so a typo in a layout fails here and not on a screen.
TEST(UILayout, ShippedLayoutsParseAndBuildCleanly) {
    // Building creates game objects, which live in a runtime.
    Runtime runtime;
    Assets::ResetRoots();
    int layouts = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(GLOBBIT_SOURCE_ASSETS) + "/ui")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // Counted per layout, so a warning is charged to the file that caused it.
        Log::ResetCounters();
        auto layout = Assets::LoadLayout(name);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->Root().name, name) << "a layout's root is named like its file";
        // Built without a parent: no screen is opened, so handler names in the layout are not
        // tried here.
        GameObject* built = UILayoutBuilder::Build(layout->Root(), nullptr);
        EXPECT_NE(built, nullptr);
        EXPECT_EQ(Log::Count(LogLevel::Warning), 0) << Log::LastLine(LogLevel::Warning);
        ++layouts;
    }
    // An empty folder would skip the loop and pass without having checked a single layout.
    EXPECT_GT(layouts, 0);
}

}  // namespace
}  // namespace engine
