/*
 * Turns JSON values into the fields of one record at a time, and gathers faults as text instead of
 * stopping. Map sets the current node and its path, then the record's Fields calls the overload
 * that fits each member's type. Each overload resets its field first, so a missing, null or
 * rejected value leaves the zero value even in a record that held something before. The problem
 * list belongs to the caller and must outlive the mapper.
 */
#include "game/data/RecordMapper.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "game/data/DataFile.h"

RecordMapper::RecordMapper(std::string fileName, std::vector<std::string>& problems)
    : _fileName(std::move(fileName)), _problems(problems) {}

// Absent and null members both come back as nullptr, so callers need a single test and report
// neither. Outside a Map call there is no current node, and every member counts as absent.
const nlohmann::json* RecordMapper::Member(const char* name) const {
    if (_node == nullptr) return nullptr;
    const auto it = _node->find(name);
    if (it == _node->end() || it->is_null()) return nullptr;
    return &*it;
}

std::string RecordMapper::PathOf(const char* name) const {
    // Inside "EnemiesData[3]" the member HitPoint becomes "EnemiesData[3].HitPoint"; at the top
    // level the path is the bare name.
    return _where.empty() ? std::string(name) : _where + "." + name;
}

void RecordMapper::Problem(const std::string& where, const std::string& rule, const nlohmann::json& found) {
    _problems.push_back(
        fmt::format("{0}: {1} {2}, found {3}", _fileName, where, rule, DataFile::KindOf(found)));
}

void RecordMapper::operator()(const char* name, std::string& field) {
    field.clear();
    const nlohmann::json* value = Member(name);
    if (value == nullptr) return;
    if (!value->is_string()) {
        Problem(PathOf(name), "must be a string", *value);
        return;
    }
    field = value->get<std::string>();
}

void RecordMapper::operator()(const char* name, engine::SharedText& field) {
    std::string text;
    (*this)(name, text);
    // The string overload has already done the checks and reports, so a rejected value arrives
    // here as empty text.
    field = engine::SharedText(std::move(text));
}

void RecordMapper::operator()(const char* name, float& field) {
    field = 0;
    const nlohmann::json* value = Member(name);
    if (value == nullptr) return;
    if (!value->is_number()) {
        Problem(PathOf(name), "must be a number", *value);
        return;
    }
    const double number = value->get<double>();
    // The range is tested while the number is still a double, because converting one too large for
    // a float is undefined; 1e39 is reported and the field stays 0.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        _problems.push_back(
            fmt::format("{0}: {1} is out of range ({2})", _fileName, PathOf(name), value->dump()));
        return;
    }
    field = static_cast<float>(number);
}

void RecordMapper::operator()(const char* name, std::int32_t& field) {
    field = 0;
    const nlohmann::json* value = Member(name);
    if (value == nullptr) return;
    if (!value->is_number()) {
        Problem(PathOf(name), "must be a whole number", *value);
        return;
    }
    // 3 and 3.0 are the same count; 2.5 or a value beyond 32 bits is a mistake in the file.
    const double number = value->get<double>();
    // A double holds every 32-bit integer exactly, so these comparisons lose nothing: 2147483647
    // passes, 2147483648 is reported, and the cast below cannot overflow.
    if (std::trunc(number) != number || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        _problems.push_back(fmt::format("{0}: {1} must be a whole 32-bit number, found {2}", _fileName,
                                        PathOf(name), value->dump()));
        return;
    }
    field = static_cast<std::int32_t>(number);
}
