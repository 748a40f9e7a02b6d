/*
 * Keeps one process-wide registry that leads from a registered name to a reader, and from a C++
 * type to its name and writer. Reading starts from the name: text is parsed, then the reader found
 * under that name turns the JSON into a std::any holding the record. Writing and naming start from
 * the type held in the std::any. A type has to be registered first; until then lookups end in an
 * empty or null result.
 */
#include "engine/json/JsonRecords.h"

#include <map>
#include <unordered_map>

#include "engine/json/JsonText.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

struct Entry {
    std::type_index type;
    JsonRecords::Reader reader;
};

struct TypeEntry {
    std::string name;
    JsonRecords::Writer writer;
};

struct Registry {
    // std::less<> lets a std::string_view be looked up without building a std::string first.
    std::map<std::string, Entry, std::less<>> byName;
    std::unordered_map<std::type_index, TypeEntry> byType;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void JsonRecords::Add(std::string name, std::type_index type, Reader reader, Writer writer) {
    auto& registry = TheRegistry();
    // The name is copied here and moved on the next line; in the opposite order byType would store
    // a moved-from name.
    registry.byType.insert_or_assign(type, TypeEntry{name, std::move(writer)});
    registry.byName.insert_or_assign(std::move(name), Entry{type, std::move(reader)});
}

bool JsonRecords::IsRegistered(std::string_view name) {
    const auto& byName = TheRegistry().byName;
    return byName.find(name) != byName.end();
}

std::any JsonRecords::ReadByName(std::string_view name, const nlohmann::ordered_json& json) {
    const auto& byName = TheRegistry().byName;
    auto found = byName.find(name);
    if (found == byName.end()) {
        Log::Warning("JsonRecords.ReadByName--->{0}--->no record type has this name", name);
        return {};
    }
    return found->second.reader(json);
}

std::any JsonRecords::ReadByName(std::string_view name, std::string_view text) {
    // An unknown name is passed on with a null JSON value just for the warning the other overload
    // logs. The text is not parsed, so malformed text under an unknown name gives one warning, not
    // two.
    if (!IsRegistered(name)) return ReadByName(name, nlohmann::ordered_json());
    JsonParseResult parsed = JsonText::Parse(text);
    if (!parsed) {
        JsonText::LogFailure(name, parsed);
        return {};
    }
    return ReadByName(name, parsed.value);
}

std::string JsonRecords::NameOf(const std::any& record) {
    if (!record.has_value()) return {};
    const auto& byType = TheRegistry().byType;
    auto found = byType.find(std::type_index(record.type()));
    return found == byType.end() ? std::string() : found->second.name;
}

nlohmann::ordered_json JsonRecords::Write(const std::any& record) {
    if (!record.has_value()) {
        Log::Warning("JsonRecords.Write--->empty record");
        return nullptr;
    }
    const auto& byType = TheRegistry().byType;
    auto found = byType.find(std::type_index(record.type()));
    if (found == byType.end()) {
        Log::Warning("JsonRecords.Write--->{0}--->type is not registered", record.type().name());
        return nullptr;
    }
    return found->second.writer(record);
}

void JsonRecords::Clear() {
    auto& registry = TheRegistry();
    registry.byName.clear();
    registry.byType.clear();
}

}  // namespace engine
