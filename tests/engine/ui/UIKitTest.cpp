/*
 * Puts screens through their whole life with UIKit and checks what the player would notice: which
 * hooks run, which screen takes a tap and where controls sit. The test screens sit in the global
 * namespace and keep what happens to them in plain members or, for hook calls, in the vector
 * behind gCalls. The fixture points gCalls at its own vector, fixes the canvas at 750 x 1334 and
 * holds the Runtime the screens live in. Taps go in as screen pixels through UIInput and reach the
 * screens through button and toggle events, so the canvas size has to be set before a tap or a
 * position is checked.
 */
#include "engine/ui/UIKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIInput.h"

// Screens of the tests, in the global namespace like the game's.
std::vector<std::string>* gCalls = nullptr;

struct RecordingPanelData : engine::UIPanelData {
    int coins = 0;
};

class RecordingPanel : public engine::UIPanel {
  public:
    // Starts at -1 so that an OnInit that never ran can't be mistaken for one that read the
    // default 0 coins.
    int initCoins = -1;
    // Has to be set in a constructor: OpenPanel creates the screen and runs its hooks before the
    // caller gets a pointer.
    bool closeOnOpen = false;

  protected:
    void OnInit(engine::UIPanelData*) override {
        Record("init");
        initCoins = DataAs<RecordingPanelData>().coins;
    }
    void OnOpen(engine::UIPanelData*) override {
        Record("open");
        // Closing here, in the middle of OpenPanel, must record "close" and leave "show" out.
        if (closeOnOpen) CloseSelf();
    }
    void OnShow() override { Record("show"); }
    void OnHide() override { Record("hide"); }
    void OnClose() override { Record("close"); }

  private:
    void Record(const char* what) {
        // The pointer is null outside a running test, so a hook that runs while the fixture is
        // being destroyed writes nothing.
        if (gCalls) gCalls->push_back(what);
    }
};

// A full-screen button built in code (no layout file), at a given layer.
class CoverPanel : public engine::UIPanel {
  public:
    int clicks = 0;

  protected:
    void OnBuild() override {
        engine::GameObject* cover = CreateNode("Cover");
        cover->GetComponent<engine::RectTransform>()->Stretch();
        cover->AddComponent<engine::Image>();
        // The listener captures the screen itself, so the count belongs to one screen and tells
        // which of several covers was hit.
        cover->AddComponent<engine::Button>()->OnClick.AddListener([this] { ++clicks; });
    }
};
// UIKit finds screens by type, so three covers open at the same time need three types, even with
// identical behaviour.
class OtherCoverPanel : public CoverPanel {};
class PopCoverPanel : public CoverPanel {};

// Built from assets/ui/LayoutPanel.json written by the test.
class LayoutPanel : public engine::UIPanel {
  public:
    std::vector<std::string> handled;

  protected:
    // The names bound here are the ones the layout's onClick and onValueChanged entries call.
    void OnInit(engine::UIPanelData*) override {
        BindHandler("OnStartButtonDown", [this] { handled.push_back("start"); });
        BindHandlerInt("OnButton", [this](int i) { handled.push_back("button " + std::to_string(i)); });
        // A toggle passes its new state as a number: nonzero is on, zero is off.
        BindHandlerValue("OnToggleVedio",
                         [this](float on) { handled.push_back(on ? "sound on" : "sound off"); });
    }
};

namespace engine {
namespace {

namespace fs = std::filesystem;

class UIKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Canvas size, pointer state and log counters are static, so they are set afresh here and
        // nothing carries over from the test before.
        gCalls = &calls;
        UICanvas::SetScreenSize(750, 1334);
        UIInput::Reset();
        Log::ResetCounters();
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so hooks fired by the dying runtime find
        // a null pointer.
        gCalls = nullptr;
        Assets::ResetRoots();
    }

    // A private assets root holding one layout file, one folder per test: ctest runs the tests
    // side by side, and two of them writing the same file let one read it half written.
    void WriteLayout(const std::string& name, const std::string& json) {
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::path root = fs::path(GLOBBIT_BUILD_DIR) / "test-assets" / "ui-kit" / test;
        fs::create_directories(root / "ui");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a screen loads it.
        std::ofstream(root / "ui" / (name + ".json")) << json;
        Assets::SetRoots({root.string()});
    }

    // In screen pixels, half of 750 x 1334; it maps to layout point (0, 0).
    glm::vec2 Centre() const { return {375, 667}; }

    // Declared before the runtime and so destroyed after it.
    std::vector<std::string> calls;
    Runtime runtime;
};

TEST_F(UIKitTest, OpenRunsInitOpenShowThenHideShowAndCloseDestroys) {
    auto data = std::make_shared<RecordingPanelData>();
    data->coins = 25;
    auto* panel = UIKit::OpenPanel<RecordingPanel>(UILevel::Common, data);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "open", "show"}));
    EXPECT_EQ(panel->initCoins, 25);
    EXPECT_EQ(panel->PanelName(), "RecordingPanel");
    EXPECT_TRUE(UIKit::IsShowing<RecordingPanel>());

    calls.clear();
    UIKit::HidePanel<RecordingPanel>();
    EXPECT_FALSE(UIKit::IsShowing<RecordingPanel>());
    EXPECT_TRUE(UIKit::IsOpen<RecordingPanel>());
    // Hiding deactivates the object and keeps it, which is why IsOpen stays true and the same
    // pointer can be shown again.
    EXPECT_FALSE(panel->GameObject()->ActiveSelf());
    UIKit::HidePanel<RecordingPanel>();  // already hidden: nothing
    UIKit::ShowPanel<RecordingPanel>();
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));

    // Opening an open screen opens and shows it again, without a second init.
    calls.clear();
    EXPECT_EQ(UIKit::OpenPanel<RecordingPanel>(), panel);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "show"}));

    calls.clear();
    // A Ref turns false once its object is destroyed; the raw panel pointer can't tell and must
    // not be used after the close.
    Ref<GameObject> object = panel->GameObject();
    UIKit::ClosePanel<RecordingPanel>();
    EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(UIKit::IsOpen<RecordingPanel>());
    EXPECT_EQ(UIKit::GetPanel<RecordingPanel>(), nullptr);
    UIKit::ClosePanel<RecordingPanel>();  // closing twice is harmless
    // Closing unregisters the screen at once, but the object itself goes when the frame ends, so
    // one step is needed before the next check.
    runtime.Step(0.016f);
    EXPECT_FALSE(object) << "destroyed at the end of the frame";

    // Reopened: a new screen object, initialised afresh, with an empty default data.
    calls.clear();
    auto* again = UIKit::OpenPanel<RecordingPanel>();
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "open", "show"}));
    EXPECT_EQ(again->initCoins, 0);
}

TEST_F(UIKitTest, AScreenClosingItselfWhileOpeningSkipsTheRest) {
    // The local type has its own place in UIKit, apart from RecordingPanel, while inheriting the
    // recording hooks.
    struct ClosingPanel : RecordingPanel {
        ClosingPanel() { closeOnOpen = true; }
    };
    // Null tells the caller that the screen is already gone, so the result of OpenPanel has to be
    // checked before use.
    EXPECT_EQ(UIKit::OpenPanel<ClosingPanel>(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "open", "close"}));
    EXPECT_FALSE(UIKit::IsOpen<ClosingPanel>());
}

// The three covers fill the whole screen, so one tap in the centre could hit any of them and the
// click counts show the order.
TEST_F(UIKitTest, TopLayerFirstThenLatestOpenedTakesThePointer) {
    auto* pop = UIKit::OpenPanel<PopCoverPanel>(UILevel::PopUI);
    auto* common = UIKit::OpenPanel<CoverPanel>(UILevel::Common);
    auto* later = UIKit::OpenPanel<OtherCoverPanel>(UILevel::Common);

    std::vector<UIPanel*> order;
    UIKit::PanelsInDrawOrder(order);
    // Bottom to top: the two Common screens in the order they were opened, then PopUI, although it
    // was opened first.
    EXPECT_EQ(order, (std::vector<UIPanel*>{common, later, pop}));

    UIInput::Tap(Centre());
    EXPECT_EQ(pop->clicks, 1) << "the pop-up layer is above the common one, though opened first";

    UIKit::HidePanel<PopCoverPanel>();
    UIInput::Tap(Centre());
    EXPECT_EQ(later->clicks, 1) << "within a layer, the later opened is on top";
    EXPECT_EQ(common->clicks, 0);

    UIKit::ClosePanel<OtherCoverPanel>();
    UIInput::Tap(Centre());
    EXPECT_EQ(common->clicks, 1) << "a closed screen stops catching the pointer at once";

    UIKit::ShowPanel<PopCoverPanel>();
    // Checked before CloseAllPanels, so that the false afterwards comes from the closing and not
    // from an empty screen.
    EXPECT_TRUE(UIInput::IsPointerOverUI(Centre()));
    UIKit::CloseAllPanels();
    EXPECT_FALSE(UIInput::IsPointerOverUI(Centre()));
}

TEST_F(UIKitTest, LayoutLoadsByNameControlsAreFoundAndBindingsReachTheScreen) {
    WriteLayout("LayoutPanel", R"({"name": "LayoutPanel", "children": [
        {"name": "Title", "text": {"text": "Hall"}, "pos": [0, 500], "size": [400, 80]},
        {"name": "BtnStart", "pos": [0, -300], "size": [300, 120], "image": {"sprite": "hall_Start"},
         "button": {"onClick": "OnStartButtonDown"},
         "children": [{"name": "StartText", "text": {"text": "Go"}, "size": [300, 120]}]},
        {"name": "Button9", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "pos": [-10, -10],
         "size": [100, 100], "image": {}, "button": {"onClick": {"call": "OnButton", "arg": 9}}},
        {"name": "Sound", "pos": [0, 0], "size": [100, 100], "image": {},
         "toggle": {"isOn": true, "graphic": "Check", "onValueChanged": "OnToggleVedio"},
         "children": [{"name": "Check", "image": {"raycastTarget": false}}]},
        {"name": "Broken", "pos": [0, 200], "size": [100, 100], "image": {}, "button": {"onClick": "NoSuchHandler"}}
    ]})");
    auto* panel = UIKit::OpenPanel<LayoutPanel>();
    ASSERT_NE(panel, nullptr);
    auto* start = panel->Find<Button>("BtnStart");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetComponent<Image>()->Sprite(), "hall_Start");
    EXPECT_EQ(panel->Find<Text>("StartText")->GetText(), "Go");
    // Nothing is logged yet although "Broken" names an unknown handler: that is reported when the
    // button is tapped, further down.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);

    EXPECT_TRUE(UIInput::TapObject(start->GameObject()));
    // Tapping the label over the button still presses the button (it catches no pointer).
    EXPECT_TRUE(UIInput::TapObject(panel->FindObject("StartText")));
    // Anchored 10 units in from the top-right corner, 100 units wide.
    UIInput::Tap({735, 1319});
    // The toggle starts on, so the first tap turns it off and the second turns it on again.
    UIInput::TapObject(panel->FindObject("Sound"));
    UIInput::TapObject(panel->FindObject("Sound"));
    // "button 9" comes from the tap at (735, 1319): with its pivot in the corner, the button spans
    // 640 to 740 across and 1224 to 1324 up, so the point lies 5 pixels inside.
    EXPECT_EQ(panel->handled,
              (std::vector<std::string>{"start", "start", "button 9", "sound off", "sound on"}));
    EXPECT_TRUE(panel->FindObject("Check")->ActiveSelf());

    // Missing things are reported, never a crash.
    EXPECT_EQ(panel->Find<Button>("NoSuchControl"), nullptr);
    EXPECT_NE(Log::LastLine(LogLevel::Warning).find("NoSuchControl"), std::string::npos);
    UIInput::TapObject(panel->FindObject("Broken"));
    EXPECT_NE(Log::LastLine(LogLevel::Warning).find("NoSuchHandler"), std::string::npos);
}

TEST_F(UIKitTest, StretchedScreensFollowTheWindowAndAnchoredControlsKeepTheirCorner) {
    WriteLayout("LayoutPanel", R"({"name": "LayoutPanel", "children": [
        {"name": "Corner", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "pos": [-10, -10],
         "size": [100, 100], "image": {}}]})");
    auto* panel = UIKit::OpenPanel<LayoutPanel>();
    GameObject* cornerObject = panel->FindObject("Corner");
    ASSERT_NE(cornerObject, nullptr);
    auto* corner = cornerObject->GetComponent<RectTransform>();
    // The pivot is the top-right corner, so the centre lies the 10 unit margin plus half of 100,
    // 60 in all, from each edge: (315, 607).
    EXPECT_EQ(corner->CanvasCenter(), glm::vec2(375 - 60, 667 - 60));

    UICanvas::SetScreenSize(1080, 2400);  // a taller phone: layout 750 x 1666.67
    glm::vec2 centre = corner->CanvasCenter();
    EXPECT_NEAR(centre.x, 375 - 60, 1e-3f);
    EXPECT_NEAR(centre.y, 1666.6667f / 2 - 60, 1e-3f);
    EXPECT_EQ(corner->AnchoredPosition(), glm::vec2(-10, -10));
    EXPECT_EQ(panel->GameObject()->GetComponent<RectTransform>()->Size(), UICanvas::LayoutSize());
    // At 1.44 pixels per unit this is layout point (312.5, 770.8), inside the control, which spans
    // 265 to 365 across and 723.3 to 823.3 up. With the old height of 1334 the control would have
    // ended at 657.
    GameObject* hit = UIInput::Raycast({990, 2310});
    EXPECT_EQ(hit, corner->GameObject());
    UICanvas::SetScreenSize(750, 1334);
}

TEST_F(UIKitTest, ScreensEndWithTheirRuntime) {
    {
        // A second runtime inside the fixture's own, so its end can be watched while the test goes
        // on.
        Runtime inner;
        UIKit::OpenPanel<CoverPanel>();
        EXPECT_TRUE(UIKit::IsOpen<CoverPanel>());
    }
    EXPECT_FALSE(UIKit::IsOpen<CoverPanel>());
    EXPECT_EQ(UIKit::OpenCount(), 0u);
    EXPECT_FALSE(UIInput::IsPointerOverUI(Centre()));
}

}  // namespace
}  // namespace engine
