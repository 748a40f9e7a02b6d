#pragma once
// Signed requests to the backend, with retries and delayed delivery of analytics reports.
//
// A request goes out at once and waits in `retryList` until an answer arrives. A transfer that
// fails (no connection, HTTP error status, answer not taken in) is sent again by a scan every
// second of physics time, at most three attempts in all, each more than 5 s after the last. A
// report (a request without callbacks) that fails all three moves to `delayList`, which is kept
// in the save store ("MSGLIST", "MSGDATACLASSLIST"), sent in batches of five after 30, 300, 600
// and 1800 s, fed back into the retry list whenever another message finishes, and reloaded at
// the next start. A request with callbacks is dropped after its third failure.
//
// Any answer that arrives finishes the message: success, a refusal (envelope resultCode other
// than 200) and an answer that is not Base64 or not an envelope alike, the last two with an
// OnError call, so a garbled answer can never keep a message in the lists.
//
// Transfers run on the engine's HttpClient (libcurl multi, polled once per frame on the main
// thread). SetHttpClient points the manager at the client the frame loop polls; without one it
// makes its own and polls it from Update.
#include <any>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/MonoSingleton.h"
#include "framework/backend/NetworkState.h"
#include "framework/backend/RequestStruct.h"
#include "framework/backend/WebMessageStruct.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

namespace Quorva {

class WebManager : public MonoSingleton<WebManager> {
  public:
    using Message = std::shared_ptr<WebMessageStruct>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* kMessageListKey = "MSGLIST";
    static constexpr const char* kMessageTypeListKey = "MSGDATACLASSLIST";
    static constexpr float HttpTimeout = 20.0f;
    static constexpr std::int32_t RetryTimes = 2;
    static constexpr std::int32_t RetryDelayTime = 5;
    static constexpr std::int32_t MaxRequestCount = 5;
    static constexpr float fLoop1Second = 1.0f;
    static constexpr std::array<float, 4> DelayTimes = {30.0f, 300.0f, 600.0f, 1800.0f};

    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    // The client the frame loop polls (null: the manager's own, polled from Update).
    static void SetHttpClient(engine::HttpClient* client);

    WebManager();
    ~WebManager() override;

    std::string appKey;
    std::vector<Message> retryList;
    std::vector<Message> delayList;
    std::int32_t delayIndex = 0;
    bool isDelayLooping = false;
    // Seconds of physics time; double, since 90,000 float additions of 0.02 drift by a second.
    double elapedRetryTime = 0.0;
    double elapedDelayTime = 0.0;

    void SendRequest(RequestStruct requestStruct, std::optional<WebEvents> webEvents = std::nullopt);
    void SendWebMessage(const Message& webMsg);

    // lower-case hex MD5(k + CreateDataStr(data) + t + k), k = MD5(appKey), t = Unix seconds now.
    std::string GetSign(const std::any& data);
    // "name=value" for every member of the record, sorted by name, joined with "&". An empty
    // `data` stands for the version-only record ("Version=1.0.6").
    static std::string CreateDataStr(const std::any& data);
    // The serialised request envelope: type 1, the record's JSON, Unix seconds, the API path.
    std::string GetBytes(const std::string& api, const std::any& data);

    void LoadFromLocalstroage();
    void SaveToLocalstroage();

    // Wall clock for signatures, envelopes and retry spacing (tests step it by hand).
    void SetClock(Clock clock) { _clock = std::move(clock); }

    void FixedUpdate() override;
    void Update() override;

  protected:
    void OnInit() override;

  private:
    engine::HttpClient& Client();
    std::uint64_t UnixSeconds(bool rounded) const;
    void StartPost(const Message& webMsg);
    void StartGet(const Message& webMsg);
    void HandleAnswer(const Message& webMsg, const engine::HttpResponse& response);
    void HandleFailure(const Message& webMsg, const engine::HttpResponse& response);
    void Finish(const Message& webMsg);
    void Refill();
    void RetryScan();
    void DelaySchedule(float stepTime);
    static void Call(const Message& webMsg, NetworkState state, const std::string& text);

    static inline engine::HttpClient* sClient = nullptr;
    std::unique_ptr<engine::HttpClient> _ownClient;
    Clock _clock;
    std::vector<Message> _scanScratch;  // reused by the scans
};

}  // namespace Quorva
