/*
 * Turns raw pointer positions into widget notifications. A press is hit-tested through the showing
 * screens, and the objects that will get the rest of the gesture are fixed at that moment in a
 * state kept per pointer. Moves and the release are served from that state, with one more hit test
 * at the release to decide the click. Handlers are found by asking components for an interface and
 * walking up the parents. A move or release without a preceding press does nothing.
 */
#include "engine/ui/UIInput.h"

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIKit.h"

namespace engine {
namespace {

// What one pointer holds between press and release. Positions are in layout coordinates, not
// screen pixels. Objects are held by Ref, so one destroyed in mid-gesture reads back as null and
// gets no call.
struct PointerState {
    bool down = false;
    Ref<GameObject> pressObject;  // received the press (down or click handler)
    Ref<GameObject> clickObject;  // click handler at the press
    Ref<GameObject> dragObject;
    glm::vec2 pressPosition{0, 0};
    glm::vec2 lastPosition{0, 0};
};

std::array<PointerState, UIInput::kMaxPointers>& Pointers() {
    static std::array<PointerState, UIInput::kMaxPointers> pointers;
    return pointers;
}

bool RaycastableGraphic(const GameObject* object) {
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        auto* graphic = dynamic_cast<const Graphic*>(object->ComponentAt(i));
        if (graphic && graphic->Enabled() && graphic->RaycastTarget()) return true;
    }
    return false;
}

// Children draw over their parent and later siblings over earlier ones, so the
// search runs in reverse draw order and the first hit wins.
GameObject* RaycastTree(GameObject* object, glm::vec2 point) {
    if (!object->ActiveInHierarchy()) return nullptr;
    if (auto* group = object->GetComponent<CanvasGroup>();
        group && group->Enabled() && !group->BlocksRaycasts())
        return nullptr;
    // Three children are visited as 2, 1, 0; with none the test fails at once. The parent's own
    // rectangle is not tested first, so a child that sticks out of its parent can still be hit.
    for (std::size_t i = object->ChildCount(); i-- > 0;)
        if (GameObject* hit = RaycastTree(object->ChildAt(i), point)) return hit;
    if (!RaycastableGraphic(object)) return nullptr;
    auto* rect = object->GetComponent<RectTransform>();
    return rect && rect->ContainsCanvasPoint(point) ? object : nullptr;
}

template <typename Handler>
bool HasHandler(const GameObject* object) {
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        auto* handler = dynamic_cast<Handler*>(object->ComponentAt(i));
        if (handler && object->ComponentAt(i)->Enabled()) return true;
    }
    return false;
}

template <typename Handler>
GameObject* HandlerAbove(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->Parent())
        if (HasHandler<Handler>(o)) return o;
    return nullptr;
}

// Calls every enabled component of `object` that handles the notification. The
// components are gathered first: a handler may add components or open screens.
template <typename Handler, typename Call>
void Deliver(GameObject* object, Call call) {
    if (!object) return;
    // Holds up to eight handlers. They are Refs because one handler may destroy a component still
    // waiting for its call, which is then skipped.
    std::array<Ref<Component>, 8> targets;
    std::size_t count = 0;
    for (std::size_t i = 0; i < object->ComponentCount() && count < targets.size(); ++i)
        if (dynamic_cast<Handler*>(object->ComponentAt(i)) && object->ComponentAt(i)->Enabled())
            targets[count++] = object->ComponentAt(i);
    for (std::size_t i = 0; i < count; ++i)
        if (Component* component = targets[i].get()) call(*dynamic_cast<Handler*>(component));
}

PointerEvent MakeEvent(int pointerId, glm::vec2 screenPoint, const PointerState& state, GameObject* hit) {
    PointerEvent event;
    event.pointerId = pointerId;
    event.screenPosition = screenPoint;
    event.position = UICanvas::ScreenToLayout(screenPoint);
    event.pressPosition = state.pressPosition;
    // Callers update lastPosition only after building the event: from (100, 50) to (104, 47) gives
    // (4, -3).
    event.delta = event.position - state.lastPosition;
    event.hitObject = hit;
    return event;
}

PointerState* StateOf(int pointerId) {
    if (pointerId < 0 || pointerId >= UIInput::kMaxPointers) return nullptr;
    return &Pointers()[static_cast<std::size_t>(pointerId)];
}

}  // namespace

GameObject* UIInput::Raycast(glm::vec2 screenPoint) {
    glm::vec2 point = UICanvas::ScreenToLayout(screenPoint);
    std::vector<UIPanel*> panels;
    UIKit::PanelsInDrawOrder(panels);
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        UIPanel* panel = *it;
        if (!panel->IsShowing()) continue;
        if (GameObject* hit = RaycastTree(panel->GameObject(), point)) return hit;
    }
    return nullptr;
}

bool UIInput::PointerDown(glm::vec2 screenPoint, int pointerId) {
    PointerState* state = StateOf(pointerId);
    if (!state) return false;
    if (state->down) PointerUp(screenPoint, pointerId);  // a lost release
    GameObject* hit = Raycast(screenPoint);
    *state = PointerState{};
    // Set even when nothing was hit: the pointer then counts as pressed but holds no objects, so
    // its moves and release reach no widget.
    state->down = true;
    state->pressPosition = state->lastPosition = UICanvas::ScreenToLayout(screenPoint);
    if (!hit) return false;

    GameObject* downObject = HandlerAbove<PointerDownHandler>(hit);
    GameObject* clickObject = HandlerAbove<PointerClickHandler>(hit);
    // Without a press handler the click handler takes the role of the pressed object, so it can
    // still hear OnPointerUp.
    state->pressObject = downObject ? downObject : clickObject;
    state->clickObject = clickObject;
    state->dragObject = HandlerAbove<DragHandler>(hit);
    PointerEvent event = MakeEvent(pointerId, screenPoint, *state, hit);
    Deliver<PointerDownHandler>(downObject, [&](PointerDownHandler& h) { h.OnPointerDown(event); });
    return true;
}

void UIInput::PointerMove(glm::vec2 screenPoint, int pointerId) {
    PointerState* state = StateOf(pointerId);
    if (!state || !state->down) return;
    // No hit test while dragging: the object chosen at the press keeps getting OnDrag wherever the
    // pointer goes, and hitObject is null.
    PointerEvent event = MakeEvent(pointerId, screenPoint, *state, nullptr);
    state->lastPosition = event.position;
    Deliver<DragHandler>(state->dragObject.get(), [&](DragHandler& h) { h.OnDrag(event); });
}

void UIInput::PointerUp(glm::vec2 screenPoint, int pointerId) {
    PointerState* state = StateOf(pointerId);
    if (!state || !state->down) return;
    GameObject* hit = Raycast(screenPoint);
    PointerEvent event = MakeEvent(pointerId, screenPoint, *state, hit);
    // Copied out and cleared before any handler runs, so a handler sees the pointer as released
    // and a new press it starts is not wiped afterwards.
    PointerState pressed = *state;
    *state = PointerState{};

    Deliver<PointerUpHandler>(pressed.pressObject.get(), [&](PointerUpHandler& h) { h.OnPointerUp(event); });
    GameObject* clickObject = pressed.clickObject.get();
    // Compares click handlers, not hits: pressing a button's label and releasing on its icon still
    // clicks, releasing on a neighbouring button does not.
    if (clickObject && hit && HandlerAbove<PointerClickHandler>(hit) == clickObject)
        Deliver<PointerClickHandler>(clickObject, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
}

// The release makes its own hit test after the press handlers have run, so a press that opens a
// screen over the point gives no click.
void UIInput::Tap(glm::vec2 screenPoint, int pointerId) {
    PointerDown(screenPoint, pointerId);
    PointerUp(screenPoint, pointerId);
}

glm::vec2 UIInput::ScreenPointOf(const GameObject* object) {
    auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) return {-1, -1};
    return UICanvas::LayoutToScreen(rect->CanvasCenter());
}

bool UIInput::Reaches(const GameObject* object) {
    if (!object) return false;
    const GameObject* hit = Raycast(ScreenPointOf(object));
    bool onObject = false;
    // Here the hit is the object or something inside it. The next loop takes the opposite case, a
    // hit on an ancestor, such as a button found when asking for its label. With no hit the answer
    // stays false.
    for (const GameObject* o = hit; o && !onObject; o = o->Parent()) onObject = o == object;
    for (const GameObject* o = object; o && hit && !onObject; o = o->Parent()) onObject = o == hit;
    return onObject;
}

bool UIInput::TapObject(const GameObject* object) {
    if (!object) return false;
    // Asked before the tap, since its handlers may close the screen. The tap is sent either way,
    // so whatever covers the object receives it.
    const bool onObject = Reaches(object);
    Tap(ScreenPointOf(object));
    return onObject;
}

bool UIInput::IsPressed(int pointerId) {
    PointerState* state = StateOf(pointerId);
    return state && state->down;
}

// Delivers no OnPointerUp or click; the later release of a pointer still held is then ignored.
void UIInput::Reset() {
    Pointers().fill(PointerState{});
}

}  // namespace engine
