#pragma once
// The bridge to the phone host. Game to host: calls by class name or on a host
// object, with string and integer arguments. Host to game: text messages
// addressed to a receiver (a scene object's name) and a method name, queued
// and delivered only between frames, in PreFrame or an explicit Poll.
//
// Receivers register a handler under their object's name, so the bridge needs
// nothing of the scene. A message for a name nobody registered is dropped
// with a warning, as a message to a missing scene object would be.
#include "engine/core/EngineSystem.h"
#include "engine/host/PhoneHost.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class HostBridge : public EngineSystem {
  public:
    using Receiver = std::function<void(const std::string& method, const std::string& text)>;

    // No host given: NoHost.
    explicit HostBridge(std::unique_ptr<PhoneHost> host = nullptr);
    ~HostBridge() override;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // The most recently constructed bridge still alive, for game code that reaches the host.
    static HostBridge* Current();

    PhoneHost& Host() { return *_host; }
    bool HasHost() const { return _host->IsPresent(); }

    HostObject CallStaticObject(std::string_view className, std::string_view method,
                                const HostArgs& args = {});
    void Call(HostObject target, std::string_view method, const HostArgs& args = {});

    // Queues a message; it is delivered by the next Poll, never at once.
    void SendMessage(std::string receiver, std::string method, std::string text);
    void RegisterReceiver(const std::string& objectName, Receiver handler);
    void UnregisterReceiver(const std::string& objectName);

    // Advances the host's clock by real time, then delivers the messages queued
    // before this call. Messages sent during delivery wait for the next Poll.
    void Poll(float unscaledDeltaTime);
    void PreFrame() override;

    std::size_t PendingMessages() const { return _queue.size(); }

  private:
    struct Message {
        std::string receiver, method, text;
    };

    std::unique_ptr<PhoneHost> _host;
    std::unordered_map<std::string, Receiver> _receivers;
    std::vector<Message> _queue;
    std::vector<Message> _delivering;  // reused between frames
    bool _polling = false;
};

}  // namespace engine
