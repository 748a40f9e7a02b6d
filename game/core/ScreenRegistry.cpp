/*
 * Maps screen names to sets of callbacks and forwards open, close, hide, show and get requests to
 * them. Requests look the name up through Find, which warns once for an unknown name, and then do
 * nothing or return null. A screen must therefore be added before it is requested.
 */
#include "game/core/ScreenRegistry.h"

#include <map>
#include <set>

#include "engine/log/Log.h"

namespace {

std::map<std::string, ScreenRegistry::Entry, std::less<>>& Entries() {
    static std::map<std::string, ScreenRegistry::Entry, std::less<>> entries;
    return entries;
}
std::set<std::string, std::less<>>& Warned() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

}  // namespace

void ScreenRegistry::Add(const std::string& name, Entry entry) {
    // Adding a name again replaces its callbacks.
    Entries()[name] = std::move(entry);
    Warned().erase(name);
}

bool ScreenRegistry::Has(std::string_view name) {
    return Entries().find(name) != Entries().end();
}

void ScreenRegistry::Clear() {
    Entries().clear();
    Warned().clear();
}

const ScreenRegistry::Entry* ScreenRegistry::Find(std::string_view name) {
    auto it = Entries().find(name);
    // Map entries stay in place when others are added, so this pointer holds until Clear.
    if (it != Entries().end()) return &it->second;
    // The insert succeeds just the first time a name is missing, which keeps repeated requests
    // from flooding the log.
    if (Warned().insert(std::string(name)).second)
        engine::Log::WarningHere("no screen \"{0}\" is registered", name);
    return nullptr;
}

engine::UIPanel* ScreenRegistry::Open(std::string_view name, engine::UILevel level) {
    // One line per request: the log shows the order in which the game moved between screens.
    engine::Log::DebugHere("{0}--->{1}", name, static_cast<int>(level));
    const Entry* entry = Find(name);
    return entry ? entry->open(level) : nullptr;
}
void ScreenRegistry::Close(std::string_view name) {
    if (const Entry* entry = Find(name)) entry->close();
}
void ScreenRegistry::Hide(std::string_view name) {
    if (const Entry* entry = Find(name)) entry->hide();
}
void ScreenRegistry::Show(std::string_view name) {
    if (const Entry* entry = Find(name)) entry->show();
}
engine::UIPanel* ScreenRegistry::Get(std::string_view name) {
    const Entry* entry = Find(name);
    return entry ? entry->get() : nullptr;
}
bool ScreenRegistry::IsShowing(std::string_view name) {
    auto it = Entries().find(name);  // quiet: asking is not a fault
    // Unlike the other callbacks, which are called unchecked, `isShowing` may be left empty; the
    // screen then counts as not showing.
    return it != Entries().end() && it->second.isShowing && it->second.isShowing();
}
