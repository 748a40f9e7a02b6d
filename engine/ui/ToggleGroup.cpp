#include "engine/ui/ToggleGroup.h"

#include <algorithm>
#include <utility>

#include "engine/core/CloneMap.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Register(Toggle* toggle) {
    for (const auto& t : _toggles)
        if (t.get() == toggle) return;
    _toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase_if(_toggles, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::ToggleSwitchedOn(Toggle* toggle, bool notify) {
    // Indexed: a listener switching toggles may add to the list.
    for (std::size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* other = _toggles[i].get();
        if (other && other != toggle && other->IsOn()) other->Set(false, notify);
    }
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& t : _toggles)
        if (Toggle* toggle = t.get(); toggle && toggle->IsOn()) return toggle;
    return nullptr;
}

void ToggleGroup::OnCloned(const CloneMap& map) {
    // The list was copied from the original group: keep the copies of its members
    // (they may have registered themselves already) and drop members outside the copy.
    std::vector<Ref<Toggle>> members;
    auto add = [&members](Toggle* toggle) {
        for (const auto& m : members)
            if (m.get() == toggle) return;
        members.push_back(toggle);
    };
    for (const auto& entry : _toggles) {
        Toggle* toggle = entry.get();
        if (!toggle) continue;
        if (auto* copy = dynamic_cast<Toggle*>(map.Find(toggle)))
            add(copy);
        else if (toggle->_group.get() == this)
            add(toggle);
    }
    _toggles = std::move(members);
}

}  // namespace engine
