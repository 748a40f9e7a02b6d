/*
 * Builds a report from a JSON record whose members may be missing or of the wrong type; those
 * become empty strings, not errors. Params and ext are decoded first because the user id is
 * searched for in the decoded texts. The id, times, signature flag and key keep their defaults for
 * the caller to fill.
 */
#include "server/ReportFields.h"

#include "server/Base64.h"
#include "server/RequestCheck.h"

namespace backend {

namespace {
// params and ext travel as Base64 of JSON text; anything else is kept as it was sent.
std::string DecodedText(const nlohmann::json& record, const char* name) {
    if (!record.contains(name) || !record[name].is_string()) return {};
    const std::string text = record[name].get<std::string>();
    return Base64::Decode(text).value_or(text);
}

std::string UserOf(const std::string& ext, const std::string& params) {
    // The key outranks the place: "quorva_id" in params wins over "play_id" in ext.
    for (const char* key : {"quorva_id", "play_id"}) {
        for (const std::string* text : {&ext, &params}) {
            const nlohmann::json json = RequestCheck::ParseBounded(*text);
            if (json.is_object() && json.contains(key) && json[key].is_string() &&
                !json[key].get<std::string>().empty()) {
                return json[key].get<std::string>();
            }
        }
    }
    return {};
}

}  // namespace

StoredReport ReportFields::FromRecord(const nlohmann::json& record) {
    StoredReport report;
    if (!record.is_object()) return report;
    if (record.contains("event") && record["event"].is_string())
        report.event = record["event"].get<std::string>();
    report.params = DecodedText(record, "params");
    report.ext = DecodedText(record, "ext");
    report.user = UserOf(report.ext, report.params);
    return report;
}

}  // namespace backend
