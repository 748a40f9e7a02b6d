#pragma once
// Plain records to and from JSON, with each record's members declared once: the one way the
// game reads JSON into records (data tables, scene values, layouts, saved messages).
//
//   struct ReportEvent { std::string event; std::string params; int hType = 0; };
//   GLOBBIT_JSON_RECORD(ReportEvent, event, params, hType)      // after the struct, same namespace
//   class Secret { ... GLOBBIT_JSON_MEMBERS(Secret, a, b) };     // inside, for private members
// (the macros are in engine/json/JsonFields.h, which is all a record's own header includes)
//
//   ReportEvent r = engine::JsonRecord::Read<ReportEvent>(json);  // never throws
//   DataRoot d = engine::JsonRecord::Read<DataRoot>(json, problems, "Configs.json");
//   nlohmann::ordered_json j = engine::JsonRecord::Write(r);      // members in declaration order
//
// Reading starts from a value-initialised record (`T{}`), so a member missing from the JSON, or
// given as null, keeps its zero value (or the record's default member initialiser); unknown JSON
// members are ignored. A member of the wrong JSON type also keeps that value and is a problem named
// by its path: logged as a warning ("ReportEvent.params[2].x"), or, when a whole file is read with
// a problem list, appended there ("Configs.json: EnemiesData[3].HitPoint must be a number, found a
// string") for the caller to refuse the file. Integers out of range and fractional numbers for
// integer members count as the wrong type (3.0 reads as 3), so do numbers beyond a float's range
// for a float member, and a null row of a table of records.
//
// Member types: bool, integers, floating point (NaN and infinities are written as null), enums
// (as their number), std::string, engine::SharedText, std::vector, std::optional (null when empty),
// std::map with string keys, nlohmann::json / ordered_json (kept verbatim), other declared records,
// and types with a JsonCustomReader (below). Up to 48 members per record.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/SharedText.h"
#include "engine/json/JsonFields.h"
#include "engine/log/Log.h"

namespace engine {

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T>
concept BasicJson = std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>;

template <class>
inline constexpr bool kUnsupported = false;

}  // namespace json_detail

// A member type with a reading of its own (a colour given as "#RRGGBB" or [r, g, b], a call given
// as a name or an object): specialise this with `using Custom = void;` and
//   template <class J> static void Read(const J& json, T& out, JsonReader& reader, const std::string& path);
// in the .cpp that reads such records, before the first read.
template <class T>
struct JsonCustomReader {};
template <class T>
concept JsonCustomType = requires {
    typename JsonCustomReader<T>::Custom;
};

// Reads JSON into records and gathers what was wrong with it. Each problem names the member's
// path from the root: "EnemiesData[3].HitPoint" for a table read with an empty root name,
// "ReportEvent.params[2].x" for a record read under its own name. Without a problem list every
// problem is logged as a warning; with one, it is appended as "<source>: <path> <what>" and not
// logged, for a caller that refuses the whole file.
class JsonReader {
  public:
    JsonReader() = default;
    JsonReader(std::vector<std::string>& problems, std::string source)
        : _problems(&problems), _source(std::move(source)) {}

    template <class J, class T>
    void Value(const J& json, T& out, const std::string& path);

    // The declared members of `record` from the object `json` (not an object: a problem).
    template <class J, JsonRecordType T>
    void Fields(const J& json, T& record, const std::string& path) {
        if (!json.is_object()) {
            Mismatch(path, "an object", json);
            return;
        }
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        auto member = json.find(field.name);
                        if (member != json.end())
                            Value(*member, record.*(field.pointer), Join(path, field.name));
                    }(),
                    ...);
            },
            GlobbitJsonFields(static_cast<const T*>(nullptr)));
    }

    // "<path> must be <rule>, found <kind of json>".
    template <class J>
    void Mismatch(const std::string& path, std::string_view rule, const J& json) {
        Problem(path.empty() ? "the top level" : path,
                "must be " + std::string(rule) + ", found " + KindOf(json.type()));
    }
    // `what` follows the path: "is out of range (1e+39)".
    void Problem(const std::string& path, std::string_view what);

    // "a string", "a whole number", "an object", ... for messages.
    static const char* KindOf(nlohmann::json::value_t type);
    // The member `name` under `path` ("" is the top level).
    static std::string Join(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }

  private:
    template <class T, class J>
    static bool ReadInteger(const J& json, T& out);

    std::vector<std::string>* _problems = nullptr;
    std::string _source;
};

template <class T, class J>
bool JsonReader::ReadInteger(const J& json, T& out) {
    if (json.is_number_unsigned()) {
        auto value = json.template get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(value);
        return true;
    }
    if (json.is_number_integer()) {
        auto value = json.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max()) return false;
        } else {
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return false;
        }
        out = static_cast<T>(value);
        return true;
    }
    if (json.is_number_float()) {
        double value = json.template get<double>();
        // Whole numbers from float-minded writers (3.0) are accepted; limits are checked in double.
        if (!std::isfinite(value) || value != std::floor(value) ||
            value < static_cast<double>(std::numeric_limits<T>::min()) ||
            value > static_cast<double>(std::numeric_limits<T>::max())) {
            return false;
        }
        out = static_cast<T>(value);
        return true;
    }
    return false;
}

template <class J, class T>
void JsonReader::Value(const J& json, T& out, const std::string& path) {
    using namespace json_detail;
    if constexpr (BasicJson<T>) {
        out = T(json);
    } else if constexpr (JsonCustomType<T>) {
        JsonCustomReader<T>::Read(json, out, *this, path);
    } else {
        if (json.is_null()) return;  // null reads as missing
        if constexpr (std::is_same_v<T, bool>) {
            if (json.is_boolean()) {
                out = json.template get<bool>();
            } else {
                Mismatch(path, "a boolean", json);
            }
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            if (ReadInteger(json, raw)) {
                out = static_cast<T>(raw);
            } else {
                Mismatch(path, "an enum number", json);
            }
        } else if constexpr (std::is_integral_v<T>) {
            T value{};
            if (ReadInteger(json, value)) {
                out = value;
            } else if (!json.is_number()) {
                Mismatch(path, "a whole number", json);
            } else {
                // 3 and 3.0 are the same count; 2.5 or a value beyond the member's range is a mistake.
                Problem(path, "must be a whole " + std::to_string(8 * sizeof(T)) + "-bit " +
                                  (std::is_unsigned_v<T> ? "unsigned number" : "number") + ", found " +
                                  json.dump());
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!json.is_number()) {
                Mismatch(path, "a number", json);
                return;
            }
            const double value = json.template get<double>();
            if (!std::isfinite(value) ||
                std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
                Problem(path, "is out of range (" + json.dump() + ")");
                return;
            }
            out = static_cast<T>(value);
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, SharedText>) {
            if (json.is_string()) {
                out = T(json.template get_ref<const std::string&>());
            } else {
                Mismatch(path, "a string", json);
            }
        } else if constexpr (IsVector<T>::value) {
            if (!json.is_array()) {
                Mismatch(path, "an array", json);
                return;
            }
            out.clear();
            out.resize(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                const std::string row = path + "[" + std::to_string(i) + "]";
                // A null row of a table is a hole in it, not a row of zeros.
                if constexpr (JsonRecordType<typename T::value_type>) {
                    if (json[i].is_null()) Mismatch(row, "an object", json[i]);
                }
                Value(json[i], out[i], row);
            }
        } else if constexpr (IsOptional<T>::value) {
            typename T::value_type value{};
            Value(json, value, path);
            out = std::move(value);
        } else if constexpr (IsStringMap<T>::value) {
            if (!json.is_object()) {
                Mismatch(path, "an object", json);
                return;
            }
            out.clear();
            for (auto it = json.begin(); it != json.end(); ++it) {
                typename T::mapped_type value{};
                Value(it.value(), value, Join(path, it.key()));
                out.emplace(it.key(), std::move(value));
            }
        } else if constexpr (JsonRecordType<T>) {
            Fields(json, out, path);
        } else {
            static_assert(kUnsupported<T>,
                          "member type has no JSON mapping; declare it with GLOBBIT_JSON_RECORD");
        }
    }
}

namespace json_detail {

template <class T>
nlohmann::ordered_json WriteValue(const T& value) {
    if constexpr (BasicJson<T>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_integral_v<T>) {
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return nullptr;
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, SharedText>) {
        return value.str();
    } else if constexpr (IsVector<T>::value) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& element : value) array.push_back(WriteValue(element));
        return array;
    } else if constexpr (IsOptional<T>::value) {
        if (!value) return nullptr;
        return WriteValue(*value);
    } else if constexpr (IsStringMap<T>::value) {
        auto object = nlohmann::ordered_json::object();
        for (const auto& [key, element] : value) object[key] = WriteValue(element);
        return object;
    } else if constexpr (JsonRecordType<T>) {
        auto object = nlohmann::ordered_json::object();
        std::apply(
            [&](const auto&... field) { ((object[field.name] = WriteValue(value.*(field.pointer))), ...); },
            GlobbitJsonFields(static_cast<const T*>(nullptr)));
        return object;
    } else {
        static_assert(kUnsupported<T>,
                      "member type has no JSON mapping; declare it with GLOBBIT_JSON_RECORD");
    }
}

}  // namespace json_detail

class JsonRecord {
  public:
    // The name given to the macro, e.g. "ReportEvent".
    template <JsonRecordType T>
    static const char* NameOf() {
        return GlobbitJsonName(static_cast<const T*>(nullptr));
    }

    // Reads `json` (nlohmann::json or ordered_json) into `out`, member by member; see the top of
    // this file for missing and mistyped members. A root that is not an object leaves `out` as it was.
    template <JsonRecordType T, class J>
    static void ReadInto(const J& json, T& out) {
        JsonReader reader;
        reader.Value(json, out, NameOf<T>());
    }

    template <JsonRecordType T, class J>
    static T Read(const J& json) {
        T record{};
        ReadInto(json, record);
        return record;
    }

    // Reads a whole file's record, or the section `root` of one: every problem is appended to
    // `problems` as "<source>: <path> ...", the paths starting at `root`
    // ("Configs.json: EnemiesData[3].HitPoint must be a number, found a string").
    template <JsonRecordType T, class J>
    static T Read(const J& json, std::vector<std::string>& problems, std::string source,
                  const std::string& root = "") {
        T record{};
        JsonReader reader(problems, std::move(source));
        reader.Fields(json, record, root);
        return record;
    }

    // Reads an array of records; an element that is not an object gives a zero record (logged), so
    // indexes still line up with other arrays. A root that is not an array gives an empty list.
    template <JsonRecordType T, class J>
    static std::vector<T> ReadArray(const J& json) {
        std::vector<T> records;
        JsonReader reader;
        reader.Value(json, records, NameOf<T>());
        return records;
    }

    template <JsonRecordType T>
    static nlohmann::ordered_json Write(const T& record) {
        return json_detail::WriteValue(record);
    }

    template <JsonRecordType T>
    static nlohmann::ordered_json WriteArray(std::span<const T> records) {
        auto array = nlohmann::ordered_json::array();
        for (const T& record : records) array.push_back(Write(record));
        return array;
    }

    // Compact text (indent < 0) or indented text. Invalid UTF-8 in strings is replaced, never thrown.
    template <JsonRecordType T>
    static std::string ToText(const T& record, int indent = -1) {
        return Write(record).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
};

}  // namespace engine
