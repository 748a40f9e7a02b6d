#pragma once
// The screens the game core opens by name ("StartPanel", "StatusBarPanel", ...). Each screen
// class is registered once (game/scene does it as the screens are assembled):
//
//     ScreenRegistry::Register<StartPanel>();
//
// and the core opens, hides, shows and closes it by its name through engine::UIKit. A name that
// nobody registered does nothing and logs one warning per name, so the core runs with whatever
// screens exist.
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/UIKit.h"

class ScreenRegistry {
  public:
    struct Entry {
        std::function<engine::UIPanel*(engine::UILevel)> open;
        std::function<void()> close;
        std::function<void()> hide;
        std::function<void()> show;
        std::function<engine::UIPanel*()> get;
        std::function<bool()> isShowing;
    };

    template <typename T>
    static void Register() {
        Entry entry;
        entry.open = [](engine::UILevel level) -> engine::UIPanel* {
            return engine::UIKit::OpenPanel<T>(level);
        };
        entry.close = [] { engine::UIKit::ClosePanel<T>(); };
        entry.hide = [] { engine::UIKit::HidePanel<T>(); };
        entry.show = [] { engine::UIKit::ShowPanel<T>(); };
        entry.get = []() -> engine::UIPanel* { return engine::UIKit::GetPanel<T>(); };
        entry.isShowing = [] { return engine::UIKit::IsShowing<T>(); };
        Add(engine::UIKit::PanelNameOf(typeid(T)), std::move(entry));
    }
    static void Add(const std::string& name, Entry entry);
    static bool Has(std::string_view name);
    static void Clear();

    // Null when the screen is not registered.
    static engine::UIPanel* Open(std::string_view name, engine::UILevel level);
    static void Close(std::string_view name);
    static void Hide(std::string_view name);
    static void Show(std::string_view name);
    static engine::UIPanel* Get(std::string_view name);
    static bool IsShowing(std::string_view name);

  private:
    static const Entry* Find(std::string_view name);
};
