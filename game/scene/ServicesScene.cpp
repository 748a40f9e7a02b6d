/*
 * Connects the game core to the platform layer. Build installs three static hooks (the web
 * manager's HTTP client, the report sink and the interstitial query) and then creates the service
 * objects; the destructor takes the hooks out again. Since the hooks belong to no instance, a
 * second built scene would replace the first one's, and the first to be destroyed would clear them
 * for both.
 */
#include "game/scene/ServicesScene.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/json/JsonRecord.h"
#include "framework/backend/WebManager.h"
#include "framework/platform/PlatformManager.h"
#include "framework/platform/SDKManager.h"
#include "game/core/FirstScript.h"
#include "game/core/GameManager.h"
#include "game/core/GameReports.h"
#include "game/core/GameServices.h"
#include "game/core/TimeManager.h"

namespace {

// The game core's reports carry a text extension, or the user record as JSON ("UserInfo").
void ReportToPlatform(const std::string& eventName, const std::string& param,
                      const nlohmann::ordered_json& ext) {
    Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
    if (!platform) return;
    // A string goes out through get, because dump would wrap it in quotes; other non-object values
    // go out as JSON text, so null is sent as "null".
    if (ext.is_object()) {
        platform->ReportEvent(eventName, param, engine::JsonRecord::Read<GameManager::_UserInfo>(ext));
    } else {
        platform->ReportEvent(eventName, param, ext.is_string() ? ext.get<std::string>() : ext.dump());
    }
}

}  // namespace

ServicesScene::~ServicesScene() {
    // A scene that was never built must not clear hooks that another one installed.
    if (!_built) return;
    GameReports::SetSink(nullptr);
    GameServices::IsInsertAdReady = nullptr;
    Quorva::WebManager::SetHttpClient(nullptr);
}

ServicesScene::Objects ServicesScene::Build(engine::HttpClient* http) {
    _built = true;
    // The hooks go in before the objects exist, so a component that reports or sends a request
    // while it is being added already finds them.
    Quorva::WebManager::SetHttpClient(http);
    GameReports::SetSink(ReportToPlatform);
    GameServices::IsInsertAdReady = [] {
        if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance())
            platform->IsInsertAdReady();
    };

    Objects objects;
    // The receiver's object name is the address the host answers to.
    objects.sdkManager = engine::GameObject::Create(Quorva::SDKManager::kObjectName);
    objects.sdkManager->AddComponent<Quorva::SDKManager>();
    objects.timeManager = engine::GameObject::Create("TimeManager");
    objects.timeManager->AddComponent<TimeManager>();
    objects.firstScript = engine::GameObject::Create("FirstScript");
    objects.firstScript->AddComponent<FirstScript>();
    return objects;
}
