#pragma once
// The screen manager. Screens are opened by type at a layer, hidden and shown
// without closing, and closed (destroyed). At most one screen of each type is open.
//
//     auto* hall = engine::UIKit::OpenPanel<StartPanel>(engine::UILevel::Common);
//     engine::UIKit::HidePanel<StatusBarPanel>();
//     if (!engine::UIKit::IsShowing<TicketPanel>())
//     engine::UIKit::OpenPanel<TicketPanel>(engine::UILevel::PopUI);
//
// Opening a screen that is already open runs OnOpen (with the new data) and OnShow
// again, without a new OnInit. Screens live under one "UIRoot" object of the running
// scene; when the runtime ends they end with it.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UIPanel.h"

namespace engine {

class UIKit {
  public:
    template <typename T>
    static T* OpenPanel(UILevel level = UILevel::Common, std::shared_ptr<UIPanelData> data = nullptr) {
        static_assert(std::is_base_of_v<UIPanel, T>, "screens derive from engine::UIPanel");
        return static_cast<T*>(
            Open(typeid(T), static_cast<int>(level), std::move(data),
                 [](engine::GameObject* object) -> UIPanel* { return object->AddComponent<T>(); }));
    }
    template <typename T>
    static T* OpenPanel(std::shared_ptr<UIPanelData> data) {
        return OpenPanel<T>(UILevel::Common, std::move(data));
    }
    template <typename T>
    static T* GetPanel() {
        return static_cast<T*>(Find(typeid(T)));
    }
    template <typename T>
    static void ClosePanel() {
        ClosePanel(Find(typeid(T)));
    }
    template <typename T>
    static void HidePanel() {
        HidePanel(Find(typeid(T)));
    }
    template <typename T>
    static void ShowPanel() {
        ShowPanel(Find(typeid(T)));
    }
    template <typename T>
    static bool IsOpen() {
        return Find(typeid(T)) != nullptr;
    }
    template <typename T>
    static bool IsShowing() {
        UIPanel* panel = Find(typeid(T));
        return panel && panel->IsShowing();
    }

    // Null is ignored, as is a screen already closed.
    static void ClosePanel(UIPanel* panel);
    static void HidePanel(UIPanel* panel);
    static void ShowPanel(UIPanel* panel);
    static void CloseAllPanels();

    // Open screens (showing or hidden) bottom to top: by layer, then opening order.
    static void PanelsInDrawOrder(std::vector<UIPanel*>& out);
    static std::size_t OpenCount();

    // The parent of every screen in the running scene (made on first use), stretched
    // over the whole canvas.
    static engine::GameObject* Root();
    // Re-places everything under the root for the current canvas size (after a resize).
    static void RelayoutAll();

    // "StartPanel" for StartPanel (namespaces stripped).
    static std::string PanelNameOf(const std::type_info& type);

  private:
    friend class UIPanel;
    using Factory = UIPanel* (*)(engine::GameObject*);
    static UIPanel* Open(const std::type_info& type, int level, std::shared_ptr<UIPanelData> data,
                         Factory create);
    static UIPanel* Find(const std::type_info& type);
    static void Forget(UIPanel* panel);
};

}  // namespace engine
