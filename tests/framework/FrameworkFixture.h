#pragma once
// A clean world for framework tests: a fresh Runtime, every singleton type back to its
// starting state, log counters at zero, and a private data folder for the stores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "framework/SingletonRegistry.h"

namespace framework_test {

class FrameworkTest : public ::testing::Test {
  protected:
    FrameworkTest() {
        static std::atomic<int> counter{0};
        _dataDir = std::filesystem::temp_directory_path() /
                   ("globbit-framework-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        engine::PreferenceStore::CloseDefault();
        engine::DataPaths::SetDataDir(_dataDir);
        Quorva::SingletonRegistry::ClearDestroyAll();
        engine::Log::ResetCounters();
    }
    ~FrameworkTest() override {
        Quorva::SingletonRegistry::ClearDestroyAll();
        engine::PreferenceStore::CloseDefault();
        engine::DataPaths::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    static int Count(engine::LogLevel level) { return engine::Log::Count(level); }
    static std::string Last(engine::LogLevel level) { return engine::Log::LastLine(level); }

    engine::Runtime runtime;
    std::filesystem::path _dataDir;
};

}  // namespace framework_test
