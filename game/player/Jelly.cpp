/*
 * Loads a hero's attributes from the table row for its saved level and formats them for the hero
 * screen. Activation runs UpdataJelly, which fills the current and next-level sets and then the
 * property lines. A static list of live heroes lets the last user of a shared next-level set clear
 * it.
 */
#include "game/player/Jelly.h"

#include <algorithm>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/core/SaveData.h"

std::vector<engine::Ref<Jelly>>& Jelly::Live() {
    static std::vector<engine::Ref<Jelly>> live;
    return live;
}

std::int32_t Jelly::Level() {
    const auto type = static_cast<std::int32_t>(JellyType);
    if (type < 0 || type >= SaveData::kJellyTypes) {
        engine::Log::ErrorHere("{0}--->{1}", "hero type out of range", type);
        _level = 0;
        return 0;
    }
    // _level keeps the raw saved value, which GetRealLevel returns, while callers of Level get at
    // least 0.
    _level = SaveData::JellyLevel()[static_cast<std::size_t>(type)];
    return std::max(_level, 0);
}

std::int32_t Jelly::FormatPropertyData(float value) {
    // The added 0.1 guards against float error before the cut to an integer: 28.99999 becomes 29,
    // not 28.
    return static_cast<std::int32_t>(value * 100.0f + 0.1f);
}

void Jelly::UpdataJelly() {
    if (!Playeroon) Playeroon = ::Playeroon::Create();
    if (!TPlayeroon) TPlayeroon = ::Playeroon::Create();
    const std::int32_t index = Index();
    Playeroon->PlayeroonInitAndReset(index);
    // Type 2 at level 3 uses row 2 * 11 + 3 = 25 and previews row 26. At level 10 the following
    // row would belong to the next hero type, so no row is loaded.
    if (Level() < MaxLevel)
        TPlayeroon->PlayeroonInitAndReset(index + 1);
    else
        TPlayeroon->PlayeroonInitAndReset();
    for (JellyProperty& line : Property) {
        line.CurrentPropertyValue = FormatPropertyData(Playeroon->GetValue(line.PropertyType));
        line.NextLvProertyValue = FormatPropertyData(TPlayeroon->GetValue(line.PropertyType));
    }
}

void Jelly::OnCloned(const engine::CloneMap& map) {
    map.Remap(animator);
}

void Jelly::Awake() {
    if (!animator) animator = GetComponentInChildren<HeroAnimator>(true);
    auto& live = Live();
    // Entries whose hero is gone are dropped first, so the list does not grow with each model
    // swap.
    std::erase_if(live, [](const engine::Ref<Jelly>& j) { return !j; });
    live.emplace_back(this);
}

void Jelly::OnEnable() {
    JellName = std::string(JellyTypeName(JellyType));
    UpdataJelly();
}

void Jelly::OnDestroy() {
    auto& live = Live();
    std::erase_if(live, [this](const engine::Ref<Jelly>& j) { return !j || j.get() == this; });
    // The next-level set is shared by every copy of this hero: it is cleared only when the last
    // live copy goes, so a model swapped out does not blank the hero screen of the stand's copy.
    if (!TPlayeroon) return;
    const bool shared = std::any_of(live.begin(), live.end(), [this](const engine::Ref<Jelly>& j) {
        return j && j->TPlayeroon == TPlayeroon && !j->GameObject()->IsDestroying();
    });
    if (!shared) TPlayeroon->PlayeroonInitAndReset();
}
