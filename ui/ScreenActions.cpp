#include "ui/ScreenActions.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "framework/AudioManager.h"
#include "framework/ToastManager.h"
#include "framework/platform/PlatformManager.h"
#include "game/data/GetData.h"

void ScreenActions::PlaySound(std::string_view name) {
    if (Quorva::AudioManager* audio = Quorva::AudioManager::Instance()) audio->PlayEffect(name, 1.0f);
}

void ScreenActions::Report(const std::string& eventName, const std::string& ext) {
    if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance())
        platform->ReportEvent(eventName, "", ext);
    else
        engine::Log::WarningHere("{0}--->{1}", eventName, "no platform manager");
}

void ScreenActions::Toast(const std::string& text) {
    if (Quorva::ToastManager* toast = Quorva::ToastManager::Instance()) toast->Show(text, false);
}

void ScreenActions::ShowText(engine::UIPanel& panel, const std::string& control, const std::string& key) {
    if (auto* text = panel.Find<engine::Text>(control)) text->SetText(GetData::GetText(key));
}

void ScreenActions::PlayRewardedVideo(engine::Component* owner, const std::string& eventName,
                                      std::function<void()> onSuccess, std::function<void()> onFailure) {
    Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
    if (!platform) {
        engine::Log::WarningHere("{0}--->{1}", eventName, "no platform manager");
        Toast(kAdNotReady);
        if (onFailure) onFailure();
        return;
    }
    // One answer per video: the host may report a failure after a close, or a second close.
    auto answered = std::make_shared<bool>(false);
    engine::Ref<engine::Component> screen(owner);
    auto complete = [answered, screen, eventName, onSuccess](engine::Component*, const std::any&) {
        if (*answered) return;
        *answered = true;
        if (!screen) {
            engine::Log::WarningHere("{0}--->{1}", eventName,
                                     "the screen closed while the video played; reward ignored");
            return;
        }
        if (Quorva::PlatformManager* p = Quorva::PlatformManager::Instance()) {
            p->CheckVideoShow();
            p->CheckRevenue();
        }
        if (onSuccess) onSuccess();
    };
    auto fail = [answered, screen, onFailure](engine::Component*, const std::any&) {
        if (*answered) return;
        *answered = true;
        if (!screen) return;
        Toast(kAdNotReady);
        if (onFailure) onFailure();
    };
    platform->playADAndReportEvent(Quorva::AdType::RewardVideo, eventName, complete, fail);
    // Without a host SDK object the request ends at the canned "shown" answer and neither callback
    // would ever run: a screen waiting for it would wait for ever. Nobody can watch a video that
    // was never shown, so answer it as a failed one now.
    if (!platform->CheckSDKState()) {
        engine::Log::WarningHere("{0}--->{1}", eventName, "no host to play the video: answered as failed");
        fail(nullptr, {});
    }
}
