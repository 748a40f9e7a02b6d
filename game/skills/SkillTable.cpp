/*
 * Finds a skill row by index; the fallback is one static row, so the returned reference is valid
 * even for a bad index.
 */
#include "game/skills/SkillTable.h"

#include "engine/log/Log.h"
#include "game/data/GetData.h"

const SkillData& SkillTable::Row(std::int32_t index) {
    static const SkillData empty{};
    const auto& rows = GetData::Data().SkillsData;
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
        engine::Log::ErrorHere("{0}", "no skill row " + std::to_string(index));
        return empty;
    }
    return rows[static_cast<std::size_t>(index)];
}
