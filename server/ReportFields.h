#pragma once
// The stored fields of an accepted analytics record: params and ext decoded from Base64 when
// they are Base64, and the player's id read from the decoded JSON texts (nesting bounded).
#include "server/ReportStore.h"

#include <nlohmann/json.hpp>

namespace backend {

class ReportFields {
  public:
    // Fills event, params, ext and user of a report from its checked record.
    static StoredReport FromRecord(const nlohmann::json& record);
};

}  // namespace backend
