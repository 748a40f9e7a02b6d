/*
 * Forwards the game's calls straight to the host and holds text messages for the game until a
 * poll. Poll first advances the host, which may queue answers through SendMessage, then swaps the
 * queue out and hands each message to the handler registered under its receiver's name.
 */
#include "engine/host/HostBridge.h"

#include "engine/host/NoHost.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
HostBridge* gCurrent = nullptr;
}

HostBridge::HostBridge(std::unique_ptr<PhoneHost> host) : _host(std::move(host)) {
    if (!_host) _host = std::make_unique<NoHost>();
    gCurrent = this;
}

HostBridge::~HostBridge() {
    // Cleared only while it still points here: destroying an older bridge must leave a newer one
    // current.
    if (gCurrent == this) gCurrent = nullptr;
}

HostBridge* HostBridge::Current() {
    return gCurrent;
}

HostObject HostBridge::CallStaticObject(std::string_view className, std::string_view method,
                                        const HostArgs& args) {
    return _host->CallStaticObject(className, method, args);
}

void HostBridge::Call(HostObject target, std::string_view method, const HostArgs& args) {
    _host->Call(target, method, args);
}

void HostBridge::SendMessage(std::string receiver, std::string method, std::string text) {
    _queue.push_back({std::move(receiver), std::move(method), std::move(text)});
}

void HostBridge::RegisterReceiver(const std::string& objectName, Receiver handler) {
    _receivers[objectName] = std::move(handler);
}

void HostBridge::UnregisterReceiver(const std::string& objectName) {
    _receivers.erase(objectName);
}

void HostBridge::PreFrame() {
    Poll(Time::UnscaledDeltaTime());
}

void HostBridge::Poll(float unscaledDeltaTime) {
    if (_polling) return;  // a handler polling again must not deliver out of turn
    _host->Advance(unscaledDeltaTime, *this);
    // Checked after Advance, so answers the host queued just now go out in this same poll.
    if (_queue.empty()) return;
    _polling = true;
    _delivering.clear();
    // Messages sent by a handler land in the emptied _queue, so the vector being looped over does
    // not grow underneath the loop.
    _delivering.swap(_queue);
    for (const Message& message : _delivering) {
        auto it = _receivers.find(message.receiver);
        if (it == _receivers.end() || !it->second) {
            // The text may carry a session id: only the address is logged.
            Log::WarningHere("{0}--->{1}", "no receiver named " + message.receiver, message.method);
            continue;
        }
        // A copy: the handler may unregister itself while it runs.
        Receiver handler = it->second;
        handler(message.method, message.text);
    }
    _delivering.clear();
    _polling = false;
}

}  // namespace engine
