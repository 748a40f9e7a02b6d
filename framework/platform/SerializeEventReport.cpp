#include "framework/platform/SerializeEventReport.h"

#include <chrono>

#include "framework/backend/Constant.h"
#include "game/core/GameManager.h"

namespace Quorva {

SerializeEventReport SerializeEventReport::Make(const std::string& status) {
    SerializeEventReport report;
    report.status = status;
    if (GameManager* game = GameManager::Instance()) {
        report.play_id = game->GetUserData(GameManager::kPlayIdKey);
        report.quorva_id = game->GetUserData(GameManager::kQuorvaIdKey);
        report.user_create_time = game->GetUserData(GameManager::kUserCreateTimeKey);
    }
    report.historytime = GameManager::FormatDateTime(std::chrono::system_clock::now());
    report.version = Constant::Version;
    return report;
}

}  // namespace Quorva
