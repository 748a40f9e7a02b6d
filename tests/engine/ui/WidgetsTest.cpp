/*
 * Presses, drags and sets widgets on an empty screen and checks their events, values and geometry.
 * The fixture opens the screen before each test, and Make puts a widget with an image on it at a
 * layout point. Pointer positions are written in layout units with (0, 0) at the centre and turned
 * into screen pixels by Screen, so they compare directly with the widget sizes. Listeners write
 * into local variables of the test, which is how an event that should stay silent is noticed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIKit.h"

// An empty screen the tests fill with widgets.
class WidgetPanel : public engine::UIPanel {
  public:
    using engine::UIPanel::CreateNode;
};

namespace engine {
namespace {

class WidgetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UICanvas::SetScreenSize(750, 1334);
        UIInput::Reset();
        // Needs the runtime member, which is already constructed when SetUp runs.
        panel = UIKit::OpenPanel<WidgetPanel>();
    }

    // A widget with an image (so it catches the pointer) centred at a layout point.
    template <typename T>
    T* Make(const std::string& name, glm::vec2 position = {0, 0}, glm::vec2 size = {200, 100},
            GameObject* parent = nullptr) {
        GameObject* node = panel->CreateNode(name, parent, size, position);
        node->AddComponent<Image>();
        return node->AddComponent<T>();
    }
    glm::vec2 Screen(glm::vec2 layout) const { return UICanvas::LayoutToScreen(layout); }

    Runtime runtime;
    // Borrowed: the screen was created through UIKit and ends with the runtime.
    WidgetPanel* panel = nullptr;
};

TEST_F(WidgetsTest, ButtonPressReleaseAndClick) {
    auto* button = Make<Button>("Card");
    std::vector<std::string> events;
    button->OnDown.AddListener([&] { events.push_back("down"); });
    button->OnUp.AddListener([&] { events.push_back("up"); });
    button->OnClick.AddListener([&] { events.push_back("click"); });

    UIInput::Tap(Screen({0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));

    // Released elsewhere: the button hears the release but no click.
    events.clear();
    // The button spans -100 to 100 across and -50 to 50 up, so the press at (50, 0) is inside and
    // the release at (0, 400) is well outside.
    UIInput::PointerDown(Screen({50, 0}));
    EXPECT_TRUE(button->IsPressed());
    UIInput::PointerMove(Screen({0, 400}));
    UIInput::PointerUp(Screen({0, 400}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(button->IsPressed());

    // Not interactable, by its own flag or a group above: nothing at all.
    struct Case {
        const char* what;
        bool buttonFlag, groupFlag;
    } cases[] = {{"button off", false, true}, {"group off", true, false}};
    // Sits on the screen's root, so it governs the button from above. Each case turns off one of
    // the two flags, which shows that either is enough to disable it.
    auto* group = panel->GameObject()->AddComponent<CanvasGroup>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button->SetInteractable(c.buttonFlag);
        group->SetInteractable(c.groupFlag);
        events.clear();
        EXPECT_TRUE(UIInput::PointerDown(Screen({0, 0}))) << "it still covers the screen below";
        UIInput::PointerUp(Screen({0, 0}));
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(button->State(), SelectionState::Disabled);
    }
    // Both flags go back on, or the taps below would never reach the listener.
    group->SetInteractable(true);
    button->SetInteractable(true);

    // A listener may remove itself and add others while the click runs.
    int once = 0;
    std::uint32_t id = 0;
    // The lambda holds id by reference: it is still 0 when the lambda is made and has its real
    // value before the first tap runs it.
    id = button->OnClick.AddListener([&] {
        ++once;
        button->OnClick.RemoveListener(id);
        button->OnClick.AddListener([] {});
    });
    UIInput::Tap(Screen({0, 0}));
    UIInput::Tap(Screen({0, 0}));
    // The second tap finds the listener gone. Both the removal and the addition happened while the
    // list was being called.
    EXPECT_EQ(once, 1);
}

TEST_F(WidgetsTest, HitTestingFollowsDrawOrderAndRaycastRules) {
    // Half widths are 300, 100 and 50, so x = 0 lies in all three, x = 80 in Back and Child, and x
    // = 250 in Back alone.
    auto* back = Make<Button>("Back", {0, 0}, {600, 600});
    auto* child = Make<Button>("Child", {0, 0}, {200, 200}, back->GameObject());
    auto* sibling = Make<Button>("Sibling", {0, 0}, {100, 100});
    int backClicks = 0, childClicks = 0, siblingClicks = 0;
    back->OnClick.AddListener([&] { ++backClicks; });
    child->OnClick.AddListener([&] { ++childClicks; });
    sibling->OnClick.AddListener([&] { ++siblingClicks; });

    UIInput::Tap(Screen({0, 0}));
    EXPECT_EQ(siblingClicks, 1) << "the later sibling draws over Back and its child";
    UIInput::Tap(Screen({80, 0}));
    EXPECT_EQ(childClicks, 1) << "a child draws over its parent";
    UIInput::Tap(Screen({250, 0}));
    EXPECT_EQ(backClicks, 1);

    sibling->GetComponent<Image>()->SetRaycastTarget(false);
    UIInput::Tap(Screen({0, 0}));
    EXPECT_EQ(childClicks, 2) << "a graphic that is no raycast target lets the pointer through";

    auto* group = child->GameObject()->AddComponent<CanvasGroup>();
    // The child's image is still a raycast target; the group alone makes the pointer fall through
    // to Back.
    group->SetBlocksRaycasts(false);
    UIInput::Tap(Screen({0, 0}));
    EXPECT_EQ(backClicks, 2);
    group->SetBlocksRaycasts(true);

    // A press tween shrinks the hit area with the picture.
    child->Transform()->SetLocalScale(glm::vec3(0.5f));
    // At half scale the child reaches to 50 instead of 100, so the same point that hit it before
    // now belongs to Back.
    UIInput::Tap(Screen({80, 0}));
    EXPECT_EQ(backClicks, 3);
    child->GameObject()->SetActive(false);
    UIInput::Tap(Screen({0, 0}));
    EXPECT_EQ(backClicks, 4) << "inactive objects catch nothing";
}

TEST_F(WidgetsTest, ToggleNotifiesOnlyWhenAskedAndGroupsKeepOneOn) {
    auto* toggle = Make<Toggle>("Vibration");
    std::vector<bool> heard;
    toggle->OnValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    // A toggle made here starts off, so neither of these two calls changes anything.
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(false);  // unchanged: no notification
    EXPECT_TRUE(heard.empty());
    UIInput::Tap(Screen({0, 0}));
    toggle->SetIsOn(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    toggle->SetInteractable(false);
    UIInput::Tap(Screen({0, 0}));
    EXPECT_FALSE(toggle->IsOn());

    // Hero slots: switching one on switches the others off, with notification.
    GameObject* row = panel->CreateNode("Slots", nullptr, {750, 100}, {0, 300});
    auto* group = row->AddComponent<ToggleGroup>();
    std::vector<Toggle*> slots;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        auto* slot = Make<Toggle>("Toggle" + std::to_string(i), {-200.0f + 200.0f * i, 0}, {100, 100}, row);
        // Set before the listener is added and without notification, so the log starts empty with
        // slot 0 on.
        slot->SetIsOnWithoutNotify(i == 0);
        slot->SetGroup(group);
        // The index is captured by value, since the loop variable is gone when the listener runs;
        // the log outlives the loop and is shared.
        slot->OnValueChanged.AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        slots.push_back(slot);
    }
    UIInput::TapObject(slots[2]->GameObject());
    // The slot that was on reports off before the new one reports on, so a listener never hears of
    // two slots being on.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_EQ(group->ActiveToggle(), slots[2]);
    log.clear();
    UIInput::TapObject(slots[2]->GameObject());
    EXPECT_TRUE(log.empty()) << "the one that is on stays on";
    // The group rule holds on the silent path too: slot 2 goes off, and neither slot notifies.
    slots[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(slots[2]->IsOn());
}

TEST_F(WidgetsTest, SliderClampsNotifiesAndFollowsThePointer) {
    auto* slider = Make<Slider>("Health", {0, 0}, {400, 40});
    GameObject* fill = panel->CreateNode("Fill", slider->GameObject());
    // With no size of its own the fill is as wide as its anchors make it: a value of 0.25 on a 400
    // unit slider gives 100.
    fill->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    std::vector<float> heard;
    slider->OnValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider->SetValueWithoutNotify(0.25f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->Size().x, 100.0f) << "the fill shows a quarter";
    // 3 is clamped to the maximum of 1 before it is compared and reported, so listeners hear 1 and
    // the next call is no change.
    slider->SetValue(3.0f);
    slider->SetValue(1.0f);  // already there after clamping
    EXPECT_EQ(heard, (std::vector<float>{1.0f}));

    // Press at the left quarter, drag to three quarters.
    heard.clear();
    // The slider runs from -200 to 200, so x = -100 is (-100 + 200) / 400 = 0.25 and x = 100 is
    // 0.75.
    UIInput::PointerDown(Screen({-100, 0}));
    UIInput::PointerMove(Screen({100, 0}));
    UIInput::PointerUp(Screen({100, 0}));
    // One value for the press and one for the move; the release at the same point adds none.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[0], 0.25f, 1e-5f);
    EXPECT_NEAR(heard[1], 0.75f, 1e-5f);

    // A status bar: display only.
    slider->SetInteractable(false);
    // The left end stands for 0, so a value still at 0.75 shows that the tap was ignored.
    UIInput::Tap(Screen({-200, 0}));
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-5f);

    // The maximum is raised first, or 3.4 would be clamped to 1 before it could be rounded to 3.
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->Value(), 3.0f);
}

TEST_F(WidgetsTest, ScrollbarValueAndHandle) {
    auto* bar = Make<Scrollbar>("Scrollbar_Horizontal", {0, 0}, {500, 20});
    GameObject* handle = panel->CreateNode("Handle", bar->GameObject());
    handle->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    bar->SetSize(0.2f);
    bar->SetHandleRect(handle->GetComponent<RectTransform>());
    int notified = 0;
    bar->OnValueChanged.AddListener([&](float) { ++notified; });
    bar->SetValueWithoutNotify(0.4f);
    EXPECT_EQ(notified, 0);
    auto* rect = handle->GetComponent<RectTransform>();
    // A handle of size 0.2 leaves 0.8 of the bar to travel, so value 0.4 starts it at 0.4 x 0.8 =
    // 0.32 and ends it at 0.32 + 0.2 = 0.52.
    EXPECT_NEAR(rect->AnchorMin().x, 0.32f, 1e-5f);
    EXPECT_NEAR(rect->AnchorMax().x, 0.52f, 1e-5f);
    bar->SetValue(1.5f);
    EXPECT_EQ(bar->Value(), 1.0f);
    EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(WidgetsTest, ImageFillClampsSoASweepReadsExactlyZero) {
    auto* image = panel->CreateNode("CDImage0")->AddComponent<Image>();
    // NaN is listed because comparisons with it are false, so a plain clamp could let it through;
    // it has to read as 0.
    struct Case {
        float set, read;
    } cases[] = {{-0.3f, 0.0f}, {0.4f, 0.4f}, {1.7f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        image->SetFillAmount(c.set);
        // Compared exactly, so code that waits for a sweep to reach 0 can test for equality.
        EXPECT_EQ(image->FillAmount(), c.read);
    }
}

TEST_F(WidgetsTest, CopiesOfWidgetTemplatesPointAtTheirOwnParts) {
    // A pooled widget is copied from a template: its links must follow into the copy.
    GameObject* prototype = TemplateLibrary::Current().Create("BarTemplate");
    prototype->AddComponent<RectTransform>()->SetSizeDelta({200, 20});
    auto* slider = prototype->AddComponent<Slider>();
    GameObject* fill = GameObject::Create("Fill", prototype->Transform());
    fill->AddComponent<RectTransform>()->SetSizeDelta({0, 0});
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    GameObject* check = GameObject::Create("Check", prototype->Transform());
    auto* toggle = prototype->AddComponent<Toggle>();
    toggle->SetGraphic(check);
    int heard = 0;
    slider->OnValueChanged.AddListener([&](float) { ++heard; });

    // Instantiate is given one component but copies the whole object, children and Toggle
    // included, and returns the copy's Slider.
    auto* copy = Instantiate(*slider, panel->Transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->FillRect(), slider->FillRect());
    // Being different from the template's fill is not enough: the link must lead to the child of
    // this very copy.
    EXPECT_EQ(copy->FillRect()->GameObject()->Parent(), copy->GameObject());
    EXPECT_EQ(copy->GetComponent<Toggle>()->Graphic()->Parent(), copy->GameObject());
    copy->SetValue(0.5f);
    EXPECT_EQ(heard, 0) << "listeners belong to the original";
    EXPECT_FLOAT_EQ(copy->FillRect()->Size().x, 100.0f);
    // The template stays at value 0 with an empty fill; a shared link would have moved it along
    // with the copy's 100.
    EXPECT_FLOAT_EQ(slider->FillRect()->Size().x, 0.0f);
}

}  // namespace
}  // namespace engine
