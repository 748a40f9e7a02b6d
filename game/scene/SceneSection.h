#pragma once
// Reads one section of the scene values file (assets/Scene.json) into its record and
// checks it. Every problem is appended to `problems` (file, section and member named);
// nothing is returned when the file, the section or a value is wrong, so the program
// refuses to start instead of playing with a zero speed.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "game/data/DataFile.h"

template <typename Values, typename Check>
std::optional<Values> LoadSceneSection(const char* fileName, const char* section,
                                       std::vector<std::string>& problems, Check check) {
    const std::size_t before = problems.size();
    std::optional<nlohmann::json> file = DataFile::Load(fileName, problems);
    if (!file) return std::nullopt;
    if (!file->is_object() || !file->contains(section) || !(*file)[section].is_object()) {
        problems.push_back(std::string(fileName) + ": no \"" + section + "\" section");
        return std::nullopt;
    }
    Values values = engine::JsonRecord::Read<Values>((*file)[section], problems, fileName, section);
    check(values, problems);
    if (problems.size() != before) return std::nullopt;
    return values;
}
