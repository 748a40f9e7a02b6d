/*
 * Turns the host's text messages into events on the named-event hub. Awake registers a handler
 * with the host bridge under the scene object's name, and OnDestroy takes it back. In between,
 * each message enters through Receive, which picks a handler by method name; the handler
 * classifies the text and passes it on unchanged through Emit. The interstitial readiness answer
 * is the exception: it goes to a PlatformHooks function and raises no event.
 */
#include "framework/platform/SDKManager.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/host/HostBridge.h"
#include "engine/log/Log.h"
#include "framework/EventManager.h"
#include "framework/Utils.h"
#include "framework/platform/AdStatusCode.h"
#include "framework/platform/PlatformHooks.h"
#include "framework/platform/SDKEvent.h"

namespace Quorva {
namespace {

// Cuts off one leading field per step: for "1|www|570293" and index 1 it drops "1|" and returns
// "www". A field past the last bar comes back empty, as does a field with no text. The result
// points into the caller's text and must not outlive it.
std::string_view Field(std::string_view text, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t bar = text.find('|');
        if (bar == std::string_view::npos) return {};
        text.remove_prefix(bar + 1);
    }
    return text.substr(0, text.find('|'));
}

// Yields no event for an unknown number or for a text that is not a number.
std::optional<SDKEvent> AdEvent(std::string_view firstField) {
    std::int32_t code = 0;
    const auto [end, error] = std::from_chars(firstField.data(), firstField.data() + firstField.size(), code);
    // The number must fill the whole field: "6005x" parses as 6005 but stops before the end, so it
    // is refused. An empty field fails with an error.
    if (error != std::errc() || end != firstField.data() + firstField.size()) return std::nullopt;
    switch (static_cast<AdStatusCode>(code)) {
        case AdStatusCode::NoResponse:
            return SDKEvent::AdNoResponse;
        case AdStatusCode::Invalid:
            return SDKEvent::AdInvalid;
        case AdStatusCode::NetworkError:
            return SDKEvent::AdNetworkError;
        case AdStatusCode::NoEnoughAd:
            return SDKEvent::AdNoEnoughAd;
        case AdStatusCode::LoadSuccess:
            return SDKEvent::AdLoadSuccess;
        case AdStatusCode::ShowSuccess:
            return SDKEvent::AdShowSuccess;
        case AdStatusCode::Clicked:
            return SDKEvent::AdClicked;
        case AdStatusCode::Closed:
            return SDKEvent::AdClosed;
        case AdStatusCode::ShowFinish:
            return SDKEvent::AdShowFinish;
        case AdStatusCode::Reward:
            return SDKEvent::AdReward;
    }
    return std::nullopt;
}

}  // namespace

void SDKManager::Awake() {
    engine::HostBridge* bridge = engine::HostBridge::Current();
    if (!bridge) return;
    // The name is kept so that OnDestroy unregisters exactly what was registered, even if the
    // object is renamed meanwhile. Without a bridge it stays empty, which tells OnDestroy there is
    // nothing to undo.
    _registeredName = GameObject()->Name();
    engine::Ref<SDKManager> self(this);
    bridge->RegisterReceiver(_registeredName, [self](const std::string& method, const std::string& text) {
        // The component is looked up again for each message, and the message is dropped when the
        // reference yields null.
        if (SDKManager* receiver = self.get()) receiver->Receive(method, text);
    });
}

void SDKManager::OnDestroy() {
    if (_registeredName.empty()) return;
    if (engine::HostBridge* bridge = engine::HostBridge::Current())
        bridge->UnregisterReceiver(_registeredName);
}

void SDKManager::Receive(const std::string& method, const std::string& text) {
    if (method == "sdkInitCallBack") {
        sdkInitCallBack(text);
    } else if (method == "sdkLoginCallBack") {
        sdkLoginCallBack(text);
    } else if (method == "sdkShareCallBack") {
        sdkShareCallBack(text);
    } else if (method == "sdkShowAdCallBack") {
        sdkShowAdCallBack(text);
    } else if (method == "getCountryCodeOrChannelCallBack") {
        getCountryCodeOrChannelCallBack(text);
    } else if (method == "isInterstitialAdReadyCallBack") {
        isInterstitialAdReadyCallBack(text);
    }
}

void SDKManager::Emit(const char* eventName, const std::string& text) {
    // Without a hub the event is lost; nothing is queued for later.
    if (EventManager* hub = EventManager::Instance()) hub->Emit(eventName, this, text);
}

void SDKManager::sdkInitCallBack(const std::string& data) {
    // Success needs the exact text "1", while a zero anywhere means failure, so "10" is a failure.
    // A text such as "2", or an empty one, raises nothing.
    if (data == "1") {
        Emit("InitSuccess", data);
    } else if (data.find('0') != std::string::npos) {
        Emit("InitFailure", data);
    }
}

void SDKManager::sdkLoginCallBack(const std::string& data) {
    engine::Log::Debug("{0}--->{1}", Field(data, 0), Field(data, 1));
    // Anything but "1" in the first field counts as failure, an empty text included. Listeners get
    // the whole text and split off the user and session fields themselves.
    Emit(Field(data, 0) == "1" ? "LoginSuccess" : "LoginFailure", data);
}

void SDKManager::sdkShareCallBack(const std::string& data) {
    if (data == "1") {
        Emit("ShareSuccess", data);
    } else if (data.find('0') != std::string::npos) {
        // Unlike the init answer, the share answer always raises an event: a text that is neither
        // "1" nor contains a zero, even an empty one, counts as canceled.
        Emit("ShareFailure", data);
    } else {
        Emit("ShareCanceled", data);
    }
}

void SDKManager::sdkShowAdCallBack(const std::string& data) {
    if (const std::optional<SDKEvent> event = AdEvent(Field(data, 0)))
        Emit(std::string(SDKEventName(*event)).c_str(), data);
}

void SDKManager::getCountryCodeOrChannelCallBack(const std::string& sCallBack) {
    Emit("GetCountryCodeOrChannelSuccess", sCallBack);
}

void SDKManager::isInterstitialAdReadyCallBack(const std::string& data) {
    // The hook may be unset; calling an empty std::function would throw.
    if (!PlatformHooks::SetInsertAdReady) return;
    if (data == "true") {
        PlatformHooks::SetInsertAdReady(true);
    } else if (data == "false") {
        PlatformHooks::SetInsertAdReady(false);
    }
}

}  // namespace Quorva
