#pragma once
// The whole of Configs.json: six tables of balance and the text table.
#include <vector>

#include "engine/json/JsonFields.h"
#include "game/data/DropsData.h"
#include "game/data/EnemyData.h"
#include "game/data/ExpData.h"
#include "game/data/Playeren.h"
#include "game/data/SkillData.h"
#include "game/data/TranslationData.h"

// Members are named as the file names them; the row types are qualified (::DropsData) because
// one member shares its name with its row type.
struct DataRoot {
    std::vector<::DropsData> DropsData;
    std::vector<::EnemyData> EnemiesData;
    std::vector<::Playeren> JellyData;
    std::vector<::ExpData> LevelUpExpData;
    std::vector<::SkillData> SkillsData;
    std::vector<::TranslationData> Translation;
};
GLOBBIT_JSON_RECORD(DataRoot, DropsData, EnemiesData, JellyData, LevelUpExpData, SkillsData, Translation)
