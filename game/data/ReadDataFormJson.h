#pragma once
// Reads a packaged JSON file and reads it into a new T (see engine/json/JsonRecord.h). The last object read
// is kept in `_list`; what went wrong with the last read is kept in Problems().
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "game/data/DataFile.h"

template <typename T>
class ReadDataFormJson {
  public:
    static T ReadData(const std::string& fileName) {
        _problems.clear();
        T result{};
        const auto json = DataFile::Load(fileName, _problems);
        _parsed = json.has_value();
        if (_parsed) result = engine::JsonRecord::Read<T>(*json, _problems, fileName);
        _list = result;
        return result;
    }

    static const T& List() { return _list; }
    static const std::vector<std::string>& Problems() { return _problems; }
    // False when the last file could not be read or was not JSON at all.
    static bool Parsed() { return _parsed; }

  private:
    static inline T _list{};
    static inline std::vector<std::string> _problems;
    static inline bool _parsed = false;
};
