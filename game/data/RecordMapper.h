#pragma once
// Maps a JSON tree onto plain records whose members are listed by a static
// `Fields(visitor, record)` (member name = JSON member name). A member missing from the JSON,
// or null, leaves the field at its zero value; members the record does not list are ignored.
// A member of the wrong kind is left at zero and reported, with its position in the file
// ("Configs.json: EnemiesData[3].HitPoint must be a number, found a string").
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SharedText.h"

class RecordMapper {
  public:
    RecordMapper(std::string fileName, std::vector<std::string>& problems);

    // Maps the object `node` onto `record`; `where` names it in messages ("" for the top level).
    template <typename T>
    void Map(const nlohmann::json& node, T& record, const std::string& where = "") {
        if (!node.is_object()) {
            Problem(where.empty() ? std::string("the top level") : where, "must be an object", node);
            return;
        }
        const nlohmann::json* outerNode = _node;
        std::string outerWhere = std::move(_where);
        _node = &node;
        _where = where;
        T::Fields(*this, record);
        _node = outerNode;
        _where = std::move(outerWhere);
    }

    void operator()(const char* name, std::string& field);
    void operator()(const char* name, engine::SharedText& field);
    void operator()(const char* name, float& field);
    void operator()(const char* name, std::int32_t& field);

    // A table: an array of records.
    template <typename T>
    void operator()(const char* name, std::vector<T>& table) {
        table.clear();
        const nlohmann::json* value = Member(name);
        if (value == nullptr) return;
        const std::string where = PathOf(name);
        if (!value->is_array()) {
            Problem(where, "must be an array", *value);
            return;
        }
        table.resize(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            Map((*value)[i], table[i], where + "[" + std::to_string(i) + "]");
        }
    }

  private:
    const nlohmann::json* Member(const char* name) const;
    std::string PathOf(const char* name) const;
    void Problem(const std::string& where, const std::string& rule, const nlohmann::json& found);

    std::string _fileName;
    std::vector<std::string>& _problems;
    const nlohmann::json* _node = nullptr;
    std::string _where;
};
