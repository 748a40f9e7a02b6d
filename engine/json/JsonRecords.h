#pragma once
// Record types known by name, so that text can be read back into a type chosen at run time (for
// example a queue of messages stored with the type name of each one's data record).
//
//   JsonRecords::Register<ReportEvent>("Quorva.PlatformManager+MyReportEvent");
//   std::any data = JsonRecords::ReadByName("Quorva.PlatformManager+MyReportEvent", text);
//   auto* event = std::any_cast<ReportEvent>(&data);           // null if it could not be read
//   std::string name = JsonRecords::NameOf(data);              // back to the registered name
//   nlohmann::ordered_json json = JsonRecords::Write(data);    // null for an unregistered type
//
// Registering a name again replaces it (a type may have several names; NameOf answers the last).
// Reading follows JsonRecord's rules; an unknown name or malformed text logs a warning and gives
// an empty std::any. Main thread only.
#include <nlohmann/json.hpp>

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/json/JsonRecord.h"

namespace engine {

class JsonRecords {
  public:
    using Reader = std::function<std::any(const nlohmann::ordered_json&)>;
    using Writer = std::function<nlohmann::ordered_json(const std::any&)>;

    template <JsonRecordType T>
    static void Register(std::string name) {
        Add(
            std::move(name), std::type_index(typeid(T)),
            [](const nlohmann::ordered_json& json) { return std::any(JsonRecord::Read<T>(json)); },
            [](const std::any& record) { return JsonRecord::Write(std::any_cast<const T&>(record)); });
    }

    static bool IsRegistered(std::string_view name);
    static std::any ReadByName(std::string_view name, std::string_view text);
    static std::any ReadByName(std::string_view name, const nlohmann::ordered_json& json);
    // The registered name of the record held by `record`, or "" when its type is not registered.
    static std::string NameOf(const std::any& record);
    // The record as JSON, or null (logged) when `record` is empty or of an unregistered type.
    static nlohmann::ordered_json Write(const std::any& record);
    // Forgets every registration (tests).
    static void Clear();

  private:
    static void Add(std::string name, std::type_index type, Reader reader, Writer writer);
};

}  // namespace engine
