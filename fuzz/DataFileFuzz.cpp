// libFuzzer target: the packaged data files. The input is written as Configs.json and as
// Scene.json in a private folder, then loaded and checked the way the program start does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/data/DataFile.h"
#include "game/data/GetData.h"
#include "game/scene/EnemyScene.h"
#include "game/scene/PlayerScene.h"
#include "game/scene/SkillScene.h"
#include "game/scene/WorldScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        engine::Log::SetLevel(engine::LogLevel::Error);
        auto dir =
            std::filesystem::temp_directory_path() / ("globbit-fuzz-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        DataFile::SetFolder(dir);
        return dir;
    }();
    for (const char* name : {"Configs.json", "Scene.json"}) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GetData::Reload();
    (void)GetData::Validate();
    std::vector<std::string> problems;
    (void)EnemyScene::LoadValues(problems);
    (void)PlayerScene::LoadValues(problems);
    (void)SkillScene::LoadValues(problems);
    (void)WorldScene::LoadValues(problems);
    return 0;
}
