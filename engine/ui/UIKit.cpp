/*
 * Keeps the list of open screens and drives each one through its states. Opening a type either
 * reuses its entry or builds an object, from the layout file or in code when there is none, and
 * then runs OnInit, OnOpen and OnShow. Lookups and listings first prune entries whose object is
 * gone. The state changes before the callbacks run, because these may themselves hide, close or
 * open screens, and is checked again after them.
 */
#include "engine/ui/UIKit.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayoutBuilder.h"

namespace engine {
namespace {

struct OpenEntry {
    std::type_index type;
    Ref<UIPanel> panel;
};

struct KitState {
    std::vector<OpenEntry> open;
    Ref<engine::GameObject> root;
    std::uint64_t openCounter = 0;
};

KitState& State() {
    static KitState state;
    return state;
}

// Drops screens whose objects are gone (destroyed from outside, or a runtime ended).
void Prune() {
    std::erase_if(State().open, [](const OpenEntry& e) { return !e.panel || !e.panel->IsOpen(); });
}

}  // namespace

std::string UIKit::PanelNameOf(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the name with malloc, hence the free below; on failure the raw type
    // name is used and free gets null. game::StartPanel becomes StartPanel, which is also the name
    // of the layout to load.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

engine::GameObject* UIKit::Root() {
    KitState& state = State();
    // The Ref is null before the first use and again once the scene has taken the root with it;
    // both cases make a new root.
    if (!state.root) {
        // The whole canvas: screens (and overlays such as the toast) lay out in it, and
        // "a local point of a screen's parent rectangle" is a point of this one.
        engine::GameObject* root = engine::GameObject::Create("UIRoot");
        root->AddComponent<RectTransform>()->Stretch();
        state.root = root;
    }
    return state.root.get();
}

UIPanel* UIKit::Find(const std::type_info& type) {
    Prune();
    for (const auto& entry : State().open)
        if (entry.type == std::type_index(type)) return entry.panel.get();
    return nullptr;
}

UIPanel* UIKit::Open(const std::type_info& type, int level, std::shared_ptr<UIPanelData> data,
                     Factory create) {
    if (UIPanel* existing = Find(type)) {
        // Without new data the screen keeps what it had. The requested level is not applied here:
        // an open screen stays at its layer and its place in the draw order.
        if (data) existing->_data = std::move(data);
        if (existing->_state == PanelState::Hidden) {
            existing->GameObject()->SetActive(true);
            existing->_state = PanelState::Showing;
        }
        existing->OnOpen(existing->_data.get());
        if (existing->_state == PanelState::Showing) existing->OnShow();
        return existing->IsOpen() ? existing : nullptr;
    }

    const std::string name = PanelNameOf(type);
    engine::GameObject* object = engine::GameObject::Create(name, Root()->Transform());
    // Built inactive, so every control exists before any of them (or the screen) wakes.
    object->SetActive(false);
    object->AddComponent<RectTransform>()->Stretch();

    std::shared_ptr<const UILayout> layout = Assets::LoadLayout(name);
    if (layout) UILayoutBuilder::Apply(layout->Root(), object);

    UIPanel* panel = create(object);
    panel->_panelName = name;
    panel->_level = level;
    // The counter only grows, so no two screens tie in PanelsInDrawOrder.
    panel->_openOrder = ++State().openCounter;
    panel->_data = std::move(data);
    if (!layout) {
        Log::DebugHere("{0}", name + " has no layout file; built in code");
        panel->OnBuild();
    }
    // Listed before any callback, so a screen that opens its own type again from OnInit finds this
    // one instead of building a second.
    State().open.push_back({std::type_index(type), panel});

    panel->_state = PanelState::Showing;
    if (layout && !layout->Root().active) Log::WarningHere("{0}", name + " root is inactive");
    object->SetActive(true);

    panel->_initialised = true;
    panel->OnInit(panel->_data.get());
    // OnInit may hide or close the screen; the remaining callbacks are then left out and the
    // caller gets null.
    if (panel->_state != PanelState::Showing) return nullptr;
    panel->OnOpen(panel->_data.get());
    if (panel->_state != PanelState::Showing) return nullptr;
    panel->OnShow();
    return panel->IsOpen() ? panel : nullptr;
}

void UIKit::ClosePanel(UIPanel* panel) {
    if (!panel || !panel->IsOpen()) return;
    // Marked closed first, so Prune drops the entry before OnClose runs: a nested close returns at
    // the guard, and opening the same type from OnClose builds a fresh screen.
    panel->_state = PanelState::Closed;
    Prune();
    panel->OnClose();
    engine::Destroy(panel->GameObject());
}

void UIKit::HidePanel(UIPanel* panel) {
    if (!panel || panel->_state != PanelState::Showing) return;
    panel->_state = PanelState::Hidden;
    panel->OnHide();
    // OnHide may have shown the screen again or closed it; only one still hidden is switched off.
    if (panel->_state == PanelState::Hidden) panel->GameObject()->SetActive(false);
}

void UIKit::ShowPanel(UIPanel* panel) {
    if (!panel || panel->_state != PanelState::Hidden) return;
    panel->_state = PanelState::Showing;
    panel->GameObject()->SetActive(true);
    panel->OnShow();
}

void UIKit::CloseAllPanels() {
    std::vector<UIPanel*> panels;
    PanelsInDrawOrder(panels);
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) ClosePanel(*it);
}

void UIKit::PanelsInDrawOrder(std::vector<UIPanel*>& out) {
    Prune();
    out.clear();
    for (const auto& entry : State().open) out.push_back(entry.panel.get());
    std::sort(out.begin(), out.end(), [](const UIPanel* a, const UIPanel* b) {
        if (a->Level() != b->Level()) return a->Level() < b->Level();
        return a->OpenOrder() < b->OpenOrder();
    });
}

std::size_t UIKit::OpenCount() {
    Prune();
    return State().open.size();
}

void UIKit::RelayoutAll() {
    // Reads the stored root instead of calling Root(), so a resize before the first screen creates
    // nothing.
    if (engine::GameObject* root = State().root.get())
        if (auto* rect = root->GetComponent<RectTransform>()) rect->Relayout();
}

void UIKit::Forget(UIPanel* panel) {
    // The screen's object is being freed without ClosePanel (the runtime ended, or
    // someone destroyed the object): it is simply no longer open.
    panel->_state = PanelState::Closed;
    // Matched by address, as the panel is already being torn down; neither OnClose nor Destroy is
    // called here.
    std::erase_if(State().open, [panel](const OpenEntry& e) { return e.panel.RawUnchecked() == panel; });
}

}  // namespace engine
