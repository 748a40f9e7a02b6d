/*
 * Turns a list of member names into two functions for a record type: one returns a tuple of
 * JsonField, pairing each name with a member pointer, the other returns the type's name as text.
 * The list macro counts its names and picks the step macro for that count; each step emits one
 * field and passes the rest down, so the tuple keeps the order given. Both functions take a typed
 * pointer that only selects the overload and is never dereferenced, so no record has to exist.
 * JsonRecordType tests that a type has both.
 */
#pragma once
// Declares which members of a plain record are read from and written to JSON, once, next to the
// record. Only member pointers and names are kept here, so a record's header needs no JSON
// library; the reading and writing is in engine/json/JsonRecord.h, included where it is used.
//
//   struct ReportEvent { std::string event; std::string params; int hType = 0; };
//   GLOBBIT_JSON_RECORD(ReportEvent, event, params, hType)      // after the struct, same namespace
//
//   class Secret { ... GLOBBIT_JSON_MEMBERS(Secret, a, b) };     // inside, for private members
//
// Up to 48 members per record.
#include <tuple>

namespace engine {

// One declared member: its JSON name and where it lives in the record.
template <class Owner, class Member>
struct JsonField {
    // Points at a string literal made by the field macro, so it lasts for the whole program and
    // nothing has to free it.
    const char* name;
    // Bound to no object: record.*pointer reaches the member in whichever record is at hand,
    // writable when reading JSON, const when writing it.
    Member Owner::*pointer;
};
// Lets the field macro write JsonField{...} without template arguments. For an inherited member,
// &T::member has the base class as its Owner, and such a pointer still works on the derived
// record.
template <class Owner, class Member>
JsonField(const char*, Member Owner::*) -> JsonField<Owner, Member>;

// clang-format off
#define GLOBBIT_JSON_EXPAND(x) x
// The JSON key is the member's identifier as spelled, so renaming a member changes the key that is
// read and written: hType gives JsonField{"hType", &T::hType}. The leading :: lets the macro work
// from a record in another namespace.
#define GLOBBIT_JSON_FIELD(T, member) ::engine::JsonField{#member, &T::member}
// GLOBBIT_JSON_FIELDS(T, a, b, ...) expands to one JsonField per member name.
#define GLOBBIT_JSON_F1(T, a) GLOBBIT_JSON_FIELD(T, a)
// A macro cannot expand itself again, so each count has its own step that calls the one below. The
// extra expansion makes preprocessors that pass __VA_ARGS__ on as a single argument split it at
// its commas.
#define GLOBBIT_JSON_F2(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F1(T, __VA_ARGS__))
// With event, params, hType this emits the field for event, then F2 emits params and F1 hType,
// with commas between them and none at the end.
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
// The top of the chain. A higher limit needs a further step here, another placeholder in
// GLOBBIT_JSON_PICK and the new step's name at the head of the list in GLOBBIT_JSON_FIELDS, all
// together.
#define GLOBBIT_JSON_F48(T, a, ...) GLOBBIT_JSON_FIELD(T, a), GLOBBIT_JSON_EXPAND(GLOBBIT_JSON_F47(T, __VA_ARGS__))
// Yields its 49th argument. The member names come first and push the step names to the right: with
// 3 members F48 is the 4th argument and F3 the 49th, so F3 is picked, while F2 and F1 fall into
// the trailing dots. A 49th member would itself be picked in place of a step.
#define GLOBBIT_JSON_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, NAME, ...) NAME
// The step names must run downwards without a gap, or the count and the step picked no longer
// agree. An empty list still counts as one empty argument and picks F1, which has no member to
// name, so a record needs at least one.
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
    // The unqualified call finds the function in the record's namespace or as a friend in its
    // body. A pointer to a derived class converts to its base, so an undeclared type derived from
    // a declared record also passes, with the base's members only.
    GlobbitJsonFields(record);
    // JsonRecord starts its problem paths with this name, so the field list alone is not enough.
    GlobbitJsonName(record);
};

}  // namespace engine
