#pragma once
// A data folder of the program's own for a while: the stores are closed and the saved data
// forgotten, the folder (unique to this process and this instance) becomes the data folder, and
// on the way out the stores are closed again, the earlier setting comes back and the folder is
// removed. For headless scenario runs, benchmarks and tests, which must never touch a player's
// save.
#include <filesystem>
#include <string>

class ThrowAwayData {
  public:
    // The folder is named after `prefix`: globbit-<prefix>-<process>-<count> in the temp folder.
    explicit ThrowAwayData(const std::string& prefix);
    ~ThrowAwayData();
    ThrowAwayData(const ThrowAwayData&) = delete;
    ThrowAwayData& operator=(const ThrowAwayData&) = delete;

    const std::filesystem::path& Folder() const { return _folder; }

  private:
    std::filesystem::path _folder;
    std::filesystem::path _previous;  // the override in force before (empty: the default)
};
