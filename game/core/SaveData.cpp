/*
 * Holds the saved progress in static fields and keeps the save store in step with them. Getters
 * and setters first call EnsureLoaded, so the first use triggers Load, which reads each key or
 * replaces an unusable one with its first-launch value. Setters go through WriteInt and
 * WriteFloat, which compare with the field before touching the store; the arrays are written whole
 * by WriteArray. Scalar fields start at -1, a marker for "not loaded" that makes a first-launch
 * write of 0 count as a change.
 */
#include "game/core/SaveData.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/store/SaveStore.h"
#include "game/core/GameEvents.h"

namespace {

engine::SaveStore& Store() {
    return engine::SaveStore::Default();
}

// True when the key holds a value of `expected`; a value of another type is reported once here
// and the caller treats the key as missing.
bool HoldsType(const char* key, engine::StoredType expected) {
    const auto type = Store().TypeOf(key);
    // A missing key returns without a log line, unlike a key of the wrong type.
    if (!type) return false;
    if (*type == expected) return true;
    engine::Log::ErrorHere("{0}--->{1}",
                           fmt::format("key \"{0}\" holds {1}, expected {2}", key,
                                       engine::StoredTypeName(static_cast<int>(*type)),
                                       engine::StoredTypeName(static_cast<int>(expected))),
                           "treated as missing");
    return false;
}

}  // namespace

void SaveData::EnsureLoaded() {
    if (!_loaded) Load();
}

// Nothing is written to the store here: setters have already written their changes through. The
// scalars go back to -1 and the arrays to their first-launch contents.
void SaveData::Unload() {
    _loaded = false;
    chapter = coin = ticket = mType = -1;
    mHP = mDMG = mIC = -1;
    jellyLevel = kFirstJellyLevel;
    gameSkillTimes = kFullGameSkillTimes;
}

void SaveData::Load() {
    // Marked first: the first-launch writes below go through the setters.
    _loaded = true;
    chapter = coin = ticket = mType = -1;
    mHP = mDMG = mIC = -1;
    gameSkillTimes = kFullGameSkillTimes;
    jellyLevel = kFirstJellyLevel;

    // The public setters are passed in, so a first-launch value is stored the same way as a later
    // change. They call EnsureLoaded again, which returns at once because the flag is already set.
    LoadInt(kChapterKey, chapter, &SetChapter);
    LoadInt(kCoinKey, coin, &SetCoin);
    LoadInt(kTicketKey, ticket, &SetTicket);
    LoadFloat(kMaxHitPointUpKey, mHP, &SetMaxHitPointUp);
    LoadFloat(kAttackUpKey, mDMG, &SetAttackUp);
    LoadFloat(kIncomeUpKey, mIC, &SetIncomeUp);
    LoadInt(kJellyTypeKey, mType, &SetJellyType);
    if (mType < 0 || mType >= kJellyTypes) {
        // A hero type outside the roster would index past the hero models.
        engine::Log::ErrorHere("{0}--->{1}",
                               fmt::format("key \"{0}\" holds hero type {1}", kJellyTypeKey, mType),
                               "treated as missing");
        mType = -1;
        // Since 0 differs from the -1 just set, this stores the first hero and sends
        // JellyTypeEvent while the load is still under way.
        SetJellyType(0);
    }
    // LoadArray falls back to whatever the field holds, so both arrays must already contain their
    // first-launch values at this point.
    LoadArray(kJellyLevelKey, jellyLevel);
    LoadArray(kGameSkillTimesKey, gameSkillTimes);
}

void SaveData::LoadInt(const char* key, std::int32_t& field, void (*write)(std::int32_t)) {
    // With no usable key, this write turns the field from -1 to 0 and stores 0, which the lookup
    // below then reads back. With a key of the right type it is skipped, and the lookup gives the
    // stored number.
    if (!HoldsType(key, engine::StoredType::Int)) write(0);
    if (const std::optional<std::int32_t> stored = Store().FindInt(key)) {
        field = *stored;
        return;
    }
    // A damaged value (logged by the store) is replaced by the first-launch value, as a
    // missing one is; field is still -1 here, so the write is not taken for "unchanged".
    write(0);
}

void SaveData::LoadFloat(const char* key, float& field, void (*write)(float)) {
    if (!HoldsType(key, engine::StoredType::Float)) write(0.0f);
    const std::optional<float> stored = Store().FindFloat(key);
    if (stored && std::isfinite(*stored)) {
        field = *stored;
        return;
    }
    if (stored) {
        // An upgrade fraction of NaN or infinity would turn into an absurd level.
        engine::Log::ErrorHere("{0}--->{1}", fmt::format("key \"{0}\" holds {1}", key, *stored),
                               "treated as missing");
    }
    // The write of 0 above may already have set the field to 0, and WriteFloat would then skip the
    // second one as unchanged; going back to -1 makes it go through.
    field = -1.0f;
    write(0.0f);
}

template <std::size_t N>
void SaveData::LoadArray(const char* key, std::array<std::int32_t, N>& field) {
    bool usable = HoldsType(key, engine::StoredType::IntArray);
    std::vector<std::int32_t> stored;
    if (usable) {
        // The array is read into a temporary vector and copied only once its length is known to be
        // N, so a rejected one leaves the first-launch values in the field untouched.
        stored = Store().LoadIntArray(key);
        if (stored.size() != N) {
            // Readers index these arrays by hero type or upgrade: a short array would be read past.
            engine::Log::ErrorHere(
                "{0}--->{1}",
                fmt::format("key \"{0}\" holds {1} values, expected {2}", key, stored.size(), N),
                "treated as missing");
            usable = false;
        }
    }
    if (!usable) {
        WriteArray(key, field);  // the first-launch array set by Load
        return;
    }
    for (std::size_t i = 0; i < N; ++i) field[i] = stored[i];
}

template <std::size_t N>
void SaveData::WriteArray(const char* key, const std::array<std::int32_t, N>& field) {
    if (!Store().SaveIntArray(key, std::span<const std::int32_t>(field.data(), field.size())))
        engine::Log::ErrorHere("\"{0}\" was not saved", key);
}

void SaveData::WriteInt(const char* key, std::int32_t& field, std::int32_t value) {
    // Besides saving a store write, this check is why Load needs the -1 marker: a field already at
    // 0 would leave a missing key unwritten.
    if (value == field) return;
    // The field changes before the store is asked, so when saving fails the game goes on with the
    // new value and the failure is logged.
    field = value;
    if (!Store().SaveInt(key, value)) engine::Log::ErrorHere("\"{0}\" was not saved", key);
}

void SaveData::WriteFloat(const char* key, float& field, float value) {
    if (value == field) return;
    field = value;
    if (!Store().SaveFloat(key, value)) engine::Log::ErrorHere("\"{0}\" was not saved", key);
}

std::int32_t SaveData::Chapter() {
    EnsureLoaded();
    return chapter;
}
void SaveData::SetChapter(std::int32_t value) {
    EnsureLoaded();
    WriteInt(kChapterKey, chapter, value);
}
std::int32_t SaveData::Coin() {
    EnsureLoaded();
    return coin;
}
void SaveData::SetCoin(std::int32_t value) {
    // Loading first matters in a setter too: the new value is compared with the stored one, and a
    // later load cannot overwrite it.
    EnsureLoaded();
    WriteInt(kCoinKey, coin, value);
}
std::int32_t SaveData::Ticket() {
    EnsureLoaded();
    return ticket;
}
void SaveData::SetTicket(std::int32_t value) {
    EnsureLoaded();
    WriteInt(kTicketKey, ticket, value);
}
float SaveData::MaxHitPointUp() {
    EnsureLoaded();
    return mHP;
}
void SaveData::SetMaxHitPointUp(float value) {
    EnsureLoaded();
    WriteFloat(kMaxHitPointUpKey, mHP, value);
}
float SaveData::AttackUp() {
    EnsureLoaded();
    return mDMG;
}
void SaveData::SetAttackUp(float value) {
    EnsureLoaded();
    WriteFloat(kAttackUpKey, mDMG, value);
}
float SaveData::IncomeUp() {
    EnsureLoaded();
    return mIC;
}
void SaveData::SetIncomeUp(float value) {
    EnsureLoaded();
    WriteFloat(kIncomeUpKey, mIC, value);
}
std::int32_t SaveData::JellyType() {
    EnsureLoaded();
    return mType;
}
void SaveData::SetJellyType(std::int32_t value) {
    EnsureLoaded();
    if (value < 0 || value >= kJellyTypes) {
        engine::Log::ErrorHere("no hero type {0}", value);
        return;
    }
    // Choosing the hero already selected ends here, so listeners get JellyTypeEvent on a real
    // change and not on a repeated choice.
    if (value == mType) return;
    WriteInt(kJellyTypeKey, mType, value);
    engine::TypeEventSystem::Global().Send(JellyTypeEvent{value});
}

const std::array<std::int32_t, SaveData::kJellyTypes>& SaveData::JellyLevel() {
    EnsureLoaded();
    return jellyLevel;
}
const std::array<std::int32_t, SaveData::kHallUpgrades>& SaveData::GameSkillTimes() {
    EnsureLoaded();
    return gameSkillTimes;
}

void SaveData::GameSkillAdsLevelUp(std::int32_t i, bool reset) {
    EnsureLoaded();
    if (i < 0 || i >= kHallUpgrades) {
        engine::Log::ErrorHere("no hall upgrade {0}", i);
        return;
    }
    gameSkillTimes[static_cast<std::size_t>(i)] -= 1;
    // The refill replaces the whole array after the decrement, so the upgrade just used is not
    // charged against it: {1, 4, 7} with `reset` becomes {10, 10, 10}, not {9, 10, 10}. One write
    // below covers both cases.
    if (reset) gameSkillTimes = kFullGameSkillTimes;
    WriteArray(kGameSkillTimesKey, gameSkillTimes);
}

void SaveData::JellyLevelUp(std::int32_t i) {
    EnsureLoaded();
    if (i < 0 || i >= kJellyTypes) {
        engine::Log::ErrorHere("no hero type {0}", i);
        return;
    }
    std::int32_t& level = jellyLevel[static_cast<std::size_t>(i)];
    // Locked heroes climb through the same counter: one starting at -2 goes to -1, 0 and then 1,
    // so its third step unlocks it. At 9 a step gives 10, and at 10 the level stays.
    if (level <= kMaxJellyLevel - 1) level += 1;
    WriteArray(kJellyLevelKey, jellyLevel);
}
