#include "engine/core/RunResets.h"

#include <utility>

namespace engine {
namespace {

struct Entry {
    std::string name;
    std::function<void()> reset;
};

// Made on first use, so registrars in other files' static start-up find it ready.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

RunResets::Registrar::Registrar(std::string name, std::function<void()> reset) {
    Entries().push_back({std::move(name), std::move(reset)});
}

void RunResets::ResetAll() {
    for (const Entry& entry : Entries()) entry.reset();
}

std::vector<std::string> RunResets::Names() {
    std::vector<std::string> names;
    for (const Entry& entry : Entries()) names.push_back(entry.name);
    return names;
}

}  // namespace engine
