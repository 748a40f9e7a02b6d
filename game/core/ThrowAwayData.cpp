/*
 * Swaps the data folder for the object's lifetime. Both stores are closed before each change of
 * folder, so that neither stays open on the old one. Instances that overlap must end in reverse
 * order for each to restore the right folder.
 */
#include "game/core/ThrowAwayData.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "game/core/SaveData.h"

ThrowAwayData::ThrowAwayData(const std::string& prefix) {
    // Tells instances within one process apart; the process id tells processes apart.
    static std::atomic<int> counter{0};
    _previous = engine::DataPaths::DataDirOverride();
    _folder = std::filesystem::temp_directory_path() /
              ("globbit-" + prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(_folder, ec);
    std::filesystem::create_directories(_folder, ec);
    // The stores report a folder they cannot use, and keep the run in memory.
    if (ec) engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", _folder.string(), ec.message());
    engine::SaveStore::CloseDefault();
    engine::PreferenceStore::CloseDefault();
    engine::DataPaths::SetDataDir(_folder);
    SaveData::Unload();
}

ThrowAwayData::~ThrowAwayData() {
    SaveData::Unload();
    engine::SaveStore::CloseDefault();
    engine::PreferenceStore::CloseDefault();
    engine::DataPaths::SetDataDir(_previous);
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
}
