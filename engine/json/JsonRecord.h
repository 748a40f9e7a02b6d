#pragma once
// Plain records to and from JSON, with each record's members declared once.
//
//   struct ReportEvent { std::string event; std::string params; int hType = 0; };
//   GLOBBIT_JSON_RECORD(ReportEvent, event, params, hType)      // after the struct, same namespace
//
//   class Secret { ... GLOBBIT_JSON_MEMBERS(Secret, a, b) };     // inside, for private members
//
//   ReportEvent r = engine::JsonRecord::Read<ReportEvent>(json);  // never throws
//   nlohmann::ordered_json j = engine::JsonRecord::Write(r);      // members in declaration order
//
// Reading starts from a value-initialised record (`T{}`), so a member missing from the JSON, or
// given as null, keeps its zero value (or the record's default member initialiser). A member of the
// wrong JSON type also keeps that value and logs a warning naming the member's path
// ("ReportEvent.params[2].x"); unknown JSON members are ignored. Integers out of range and
// fractional numbers for integer members count as the wrong type; 3.0 reads as 3.
//
// Member types: bool, integers, floating point (NaN and infinities are written as null), enums
// (as their number), std::string, std::vector, std::optional (null when empty), std::map with
// string keys, nlohmann::json / ordered_json (kept verbatim), and other declared records.
// Up to 48 members per record.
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

#include "engine/log/Log.h"

namespace engine {

// One declared member: its JSON name and where it lives in the record.
template <class Owner, class Member>
struct JsonField {
    const char* name;
    Member Owner::*pointer;
};
template <class Owner, class Member>
JsonField(const char*, Member Owner::*) -> JsonField<Owner, Member>;

// clang-format off
#define GLOBBIT_JSON_EXPAND(x) x
#define GLOBBIT_JSON_FIELD(T, member) ::engine::JsonField{#member, &T::member}
// GLOBBIT_JSON_FIELDS(T, a, b, ...) expands to one JsonField per member name.
#define GLOBBIT_JSON_F1(T, a) GLOBBIT_JSON_FIELD(T, a)
#define GLOBBIT_JSON_F2(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F1(T, __VA_ARGS__))
#define GLOBBIT_JSON_F3(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F2(T, __VA_ARGS__))
#define GLOBBIT_JSON_F4(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F3(T, __VA_ARGS__))
#define GLOBBIT_JSON_F5(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F4(T, __VA_ARGS__))
#define GLOBBIT_JSON_F6(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F5(T, __VA_ARGS__))
#define GLOBBIT_JSON_F7(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F6(T, __VA_ARGS__))
#define GLOBBIT_JSON_F8(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F7(T, __VA_ARGS__))
#define GLOBBIT_JSON_F9(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F8(T, __VA_ARGS__))
#define GLOBBIT_JSON_F10(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F9(T, __VA_ARGS__))
#define GLOBBIT_JSON_F11(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F10(T, __VA_ARGS__))
#define GLOBBIT_JSON_F12(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F11(T, __VA_ARGS__))
#define GLOBBIT_JSON_F13(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F12(T, __VA_ARGS__))
#define GLOBBIT_JSON_F14(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F13(T, __VA_ARGS__))
#define GLOBBIT_JSON_F15(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F14(T, __VA_ARGS__))
#define GLOBBIT_JSON_F16(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F15(T, __VA_ARGS__))
#define GLOBBIT_JSON_F17(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F16(T, __VA_ARGS__))
#define GLOBBIT_JSON_F18(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F17(T, __VA_ARGS__))
#define GLOBBIT_JSON_F19(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F18(T, __VA_ARGS__))
#define GLOBBIT_JSON_F20(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F19(T, __VA_ARGS__))
#define GLOBBIT_JSON_F21(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F20(T, __VA_ARGS__))
#define GLOBBIT_JSON_F22(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F21(T, __VA_ARGS__))
#define GLOBBIT_JSON_F23(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F22(T, __VA_ARGS__))
#define GLOBBIT_JSON_F24(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F23(T, __VA_ARGS__))
#define GLOBBIT_JSON_F25(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F24(T, __VA_ARGS__))
#define GLOBBIT_JSON_F26(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F25(T, __VA_ARGS__))
#define GLOBBIT_JSON_F27(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F26(T, __VA_ARGS__))
#define GLOBBIT_JSON_F28(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F27(T, __VA_ARGS__))
#define GLOBBIT_JSON_F29(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F28(T, __VA_ARGS__))
#define GLOBBIT_JSON_F30(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F29(T, __VA_ARGS__))
#define GLOBBIT_JSON_F31(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F30(T, __VA_ARGS__))
#define GLOBBIT_JSON_F32(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F31(T, __VA_ARGS__))
#define GLOBBIT_JSON_F33(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F32(T, __VA_ARGS__))
#define GLOBBIT_JSON_F34(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F33(T, __VA_ARGS__))
#define GLOBBIT_JSON_F35(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F34(T, __VA_ARGS__))
#define GLOBBIT_JSON_F36(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F35(T, __VA_ARGS__))
#define GLOBBIT_JSON_F37(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F36(T, __VA_ARGS__))
#define GLOBBIT_JSON_F38(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F37(T, __VA_ARGS__))
#define GLOBBIT_JSON_F39(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F38(T, __VA_ARGS__))
#define GLOBBIT_JSON_F40(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F39(T, __VA_ARGS__))
#define GLOBBIT_JSON_F41(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F40(T, __VA_ARGS__))
#define GLOBBIT_JSON_F42(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F41(T, __VA_ARGS__))
#define GLOBBIT_JSON_F43(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F42(T, __VA_ARGS__))
#define GLOBBIT_JSON_F44(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F43(T, __VA_ARGS__))
#define GLOBBIT_JSON_F45(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F44(T, __VA_ARGS__))
#define GLOBBIT_JSON_F46(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F45(T, __VA_ARGS__))
#define GLOBBIT_JSON_F47(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F46(T, __VA_ARGS__))
#define GLOBBIT_JSON_F48(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F47(T, __VA_ARGS__))
#define GLOBBIT_JSON_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, NAME, ...) NAME
#define GLOBBIT_JSON_FIELDS(T, ...) GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_PICK(__VA_ARGS__, GLOBBIT_JSON_F48, GLOBBIT_JSON_F47, GLOBBIT_JSON_F46, GLOBBIT_JSON_F45, GLOBBIT_JSON_F44, GLOBBIT_JSON_F43, GLOBBIT_JSON_F42, GLOBBIT_JSON_F41, GLOBBIT_JSON_F40, GLOBBIT_JSON_F39, GLOBBIT_JSON_F38, GLOBBIT_JSON_F37, GLOBBIT_JSON_F36, GLOBBIT_JSON_F35, GLOBBIT_JSON_F34, GLOBBIT_JSON_F33, GLOBBIT_JSON_F32, GLOBBIT_JSON_F31, GLOBBIT_JSON_F30, GLOBBIT_JSON_F29, GLOBBIT_JSON_F28, GLOBBIT_JSON_F27, GLOBBIT_JSON_F26, GLOBBIT_JSON_F25, GLOBBIT_JSON_F24, GLOBBIT_JSON_F23, GLOBBIT_JSON_F22, GLOBBIT_JSON_F21, GLOBBIT_JSON_F20, GLOBBIT_JSON_F19, GLOBBIT_JSON_F18, GLOBBIT_JSON_F17, GLOBBIT_JSON_F16, GLOBBIT_JSON_F15, GLOBBIT_JSON_F14, GLOBBIT_JSON_F13, GLOBBIT_JSON_F12, GLOBBIT_JSON_F11, GLOBBIT_JSON_F10, GLOBBIT_JSON_F9, GLOBBIT_JSON_F8, GLOBBIT_JSON_F7, GLOBBIT_JSON_F6, GLOBBIT_JSON_F5, GLOBBIT_JSON_F4, GLOBBIT_JSON_F3, GLOBBIT_JSON_F2, GLOBBIT_JSON_F1)(T, __VA_ARGS__))
// clang-format on

// Declares the members of a record with public members; place it after the record, in its namespace.
#define GLOBBIT_JSON_RECORD(Type, ...)                                           \
    [[maybe_unused]] inline auto GlobbitJsonFields(const Type*) {                \
        return std::make_tuple(GLOBBIT_JSON_FIELDS(Type, __VA_ARGS__));          \
    }                                                                            \
    [[maybe_unused]] inline constexpr const char* GlobbitJsonName(const Type*) { \
        return #Type;                                                            \
    }

// The same, inside the record's own body (reaches private members).
#define GLOBBIT_JSON_MEMBERS(Type, ...)                                 \
    friend auto GlobbitJsonFields(const Type*) {                        \
        return std::make_tuple(GLOBBIT_JSON_FIELDS(Type, __VA_ARGS__)); \
    }                                                                   \
    friend constexpr const char* GlobbitJsonName(const Type*) {         \
        return #Type;                                                   \
    }

// A type declared with one of the macros above.
template <class T>
concept JsonRecordType = requires(const T* record) {
    GlobbitJsonFields(record);
    GlobbitJsonName(record);
};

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

inline void Mismatch(const std::string& path, const char* expected, const char* found) {
    Log::Warning("JsonRecord.Read--->{0}--->expected {1}, found {2}", path, expected, found);
}

template <class J, class T>
void ReadValue(const J& json, T& out, const std::string& path);

template <class J, class T>
void ReadFields(const J& json, T& record, const std::string& path) {
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    auto member = json.find(field.name);
                    if (member != json.end())
                        ReadValue(*member, record.*(field.pointer), path + "." + field.name);
                }(),
                ...);
        },
        GlobbitJsonFields(static_cast<const T*>(nullptr)));
}

template <class T, class J>
bool ReadInteger(const J& json, T& out) {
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
void ReadValue(const J& json, T& out, const std::string& path) {
    if constexpr (BasicJson<T>) {
        out = T(json);
    } else {
        if (json.is_null()) return;  // null reads as missing
        if constexpr (std::is_same_v<T, bool>) {
            if (json.is_boolean()) {
                out = json.template get<bool>();
            } else {
                Mismatch(path, "a boolean", json.type_name());
            }
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            if (ReadInteger(json, raw)) {
                out = static_cast<T>(raw);
            } else {
                Mismatch(path, "an enum number", json.type_name());
            }
        } else if constexpr (std::is_integral_v<T>) {
            T value{};
            if (ReadInteger(json, value)) {
                out = value;
            } else {
                Mismatch(path, "an integer in range", json.is_number() ? "another number" : json.type_name());
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (json.is_number()) {
                out = static_cast<T>(json.template get<double>());
            } else {
                Mismatch(path, "a number", json.type_name());
            }
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (json.is_string()) {
                out = json.template get_ref<const std::string&>();
            } else {
                Mismatch(path, "a string", json.type_name());
            }
        } else if constexpr (IsVector<T>::value) {
            if (!json.is_array()) {
                Mismatch(path, "an array", json.type_name());
                return;
            }
            out.clear();
            out.resize(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                ReadValue(json[i], out[i], path + "[" + std::to_string(i) + "]");
            }
        } else if constexpr (IsOptional<T>::value) {
            typename T::value_type value{};
            ReadValue(json, value, path);
            out = std::move(value);
        } else if constexpr (IsStringMap<T>::value) {
            if (!json.is_object()) {
                Mismatch(path, "an object", json.type_name());
                return;
            }
            out.clear();
            for (auto it = json.begin(); it != json.end(); ++it) {
                typename T::mapped_type value{};
                ReadValue(it.value(), value, path + "." + it.key());
                out.emplace(it.key(), std::move(value));
            }
        } else if constexpr (JsonRecordType<T>) {
            if (json.is_object()) {
                ReadFields(json, out, path);
            } else {
                Mismatch(path, "an object", json.type_name());
            }
        } else {
            static_assert(kUnsupported<T>,
                          "member type has no JSON mapping; declare it with GLOBBIT_JSON_RECORD");
        }
    }
}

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
        json_detail::ReadValue(json, out, NameOf<T>());
    }

    template <JsonRecordType T, class J>
    static T Read(const J& json) {
        T record{};
        ReadInto(json, record);
        return record;
    }

    // Reads an array of records; an element that is not an object gives a zero record (logged), so
    // indexes still line up with other arrays. A root that is not an array gives an empty list.
    template <JsonRecordType T, class J>
    static std::vector<T> ReadArray(const J& json) {
        std::vector<T> records;
        json_detail::ReadValue(json, records, NameOf<T>());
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
