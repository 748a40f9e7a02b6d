#pragma once
// Base of every screen. A screen is a component on the root object of its widget
// tree; UIKit creates it when opened and destroys it when closed.
//
// Opening runs OnInit (once per screen object), OnOpen (each opening) and OnShow,
// in that order; HidePanel/ShowPanel deactivate and reactivate the tree (OnHide /
// OnShow) without closing; closing runs OnClose and destroys the object at the end
// of the frame. A screen may close itself inside any of these; the later steps of
// that opening are then skipped.
//
// Controls are found by name in the screen's tree (Find<Button>("StartButton")).
// Layout bindings ("onClick": "OnStartButtonDown") call handlers the screen binds
// by name, typically in OnInit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIPanelData.h"

namespace engine {

struct LayoutCall;

// Screen layers, drawn and hit-tested in this order (higher on top).
enum class UILevel : int { Bg = -2, Common = 0, PopUI = 2 };

enum class PanelState { Created, Showing, Hidden, Closed };

class UIPanel : public Component {
  public:
    UIPanel() = default;
    UIPanel(const UIPanel&) = delete;
    ~UIPanel() override;

    // The type's name ("StartPanel"), which is also its layout's name.
    const std::string& PanelName() const { return _panelName; }
    int Level() const { return _level; }
    bool IsOpen() const { return _state == PanelState::Showing || _state == PanelState::Hidden; }
    bool IsShowing() const { return _state == PanelState::Showing; }
    // Increases with every opening of any screen: the draw order within a layer.
    std::uint64_t OpenOrder() const { return _openOrder; }

    // The data as the screen's own data type: the given data when it is one, else an
    // empty default made once and kept for the life of the screen.
    template <typename D>
    D& DataAs() {
        if (auto* given = dynamic_cast<D*>(_data.get())) return *given;
        if (!dynamic_cast<D*>(_defaultData.get())) _defaultData = std::make_shared<D>();
        return static_cast<D&>(*_defaultData);
    }

    void CloseSelf();

    // A control of this screen by object name, depth first, inactive objects included.
    // Logs a warning and returns null when there is none.
    template <typename T>
    T* Find(std::string_view name) const {
        engine::GameObject* object = FindObject(name);
        T* found = object ? object->GetComponent<T>() : nullptr;
        if (!found) WarnMissing(name, typeid(T));
        return found;
    }
    // Quiet: null when absent.
    engine::GameObject* FindObject(std::string_view name) const;

    // Handlers for the layout's bindings, by name. Re-binding a name replaces it.
    void BindHandler(const std::string& name, std::function<void()> handler);
    // The call's argument as an integer ({"call": "OnButton", "arg": 9}).
    void BindHandlerInt(const std::string& name, std::function<void(int)> handler);
    // The widget's value: a toggle's state (0 or 1), a slider's or scrollbar's value.
    void BindHandlerValue(const std::string& name, std::function<void(float)> handler);
    // Runs a bound handler; an unbound name logs a warning.
    void InvokeHandler(const LayoutCall& call, float eventValue);
    bool HasHandler(const std::string& name) const { return _handlers.count(name) != 0; }

  protected:
    // Only when there is no layout file ui/<PanelName>.json: build the controls in
    // code (CreateNode), before OnInit.
    virtual void OnBuild() {}
    virtual void OnInit(UIPanelData* /*data*/) {}
    virtual void OnOpen(UIPanelData* /*data*/) {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnClose() {}

    // A new UI object with a RectTransform under `parent` (the screen's root when null).
    engine::GameObject* CreateNode(std::string name, engine::GameObject* parent = nullptr,
                                   glm::vec2 size = {100, 100}, glm::vec2 anchoredPosition = {0, 0});

  private:
    friend class UIKit;
    void WarnMissing(std::string_view name, const std::type_info& type) const;

    std::string _panelName;
    int _level = 0;
    PanelState _state = PanelState::Created;
    std::uint64_t _openOrder = 0;
    bool _initialised = false;
    std::shared_ptr<UIPanelData> _data;
    std::shared_ptr<UIPanelData> _defaultData;
    std::unordered_map<std::string, std::function<void(const LayoutCall&, float)>> _handlers;
};

}  // namespace engine
