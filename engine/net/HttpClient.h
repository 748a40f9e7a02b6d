#pragma once
// Asynchronous HTTP on libcurl's multi interface, advanced once per frame from
// the frame loop (PreFrame) or by an explicit Poll(): no threads of our own.
// Every request owns one easy handle from Send until its completion, which is
// delivered from Poll on the calling thread; the handle is freed before the
// callback runs, so a callback may send new requests.
//
// Certificate and host-name checks stay at libcurl's defaults (on) for HTTPS.
// Only http and https URLs are followed, redirects included.
#include "engine/core/EngineSystem.h"
#include "engine/net/HttpTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class HttpClient : public EngineSystem {
  public:
    using RequestId = std::uint64_t;
    // Answers larger than this fail as DataProcessingError instead of filling memory.
    static constexpr std::size_t kDefaultMaxResponseBytes = 64u * 1024u * 1024u;

    HttpClient();
    ~HttpClient() override;  // cancels everything still in flight, without callbacks
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a transfer; the callback runs from a later Poll. Never 0.
    RequestId Send(HttpRequest request, HttpCallback onComplete);
    RequestId Get(std::string url, double timeoutSeconds, HttpCallback onComplete);
    RequestId Post(std::string url, std::string body, HttpHeaders headers, double timeoutSeconds,
                   HttpCallback onComplete);

    // A web-request-shaped read of a packaged file (see PackagedFiles): the
    // answer arrives from the next Poll with status 200 and the file's bytes, or
    // as a ConnectionError when the file is missing or the path is refused.
    RequestId GetPackagedFile(std::string_view relativePath, HttpCallback onComplete);

    // Drops a request without calling its callback. False when it is not in flight.
    bool Cancel(RequestId id);
    // Drops every request without callbacks (shutdown).
    void CancelAll();

    // Advances the transfers and delivers completions. Cheap when idle.
    void Poll();
    void PreFrame() override { Poll(); }

    std::size_t InFlight() const { return _transfers.size() + _localAnswers.size(); }
    void SetMaxResponseBytes(std::size_t bytes) { _maxResponseBytes = bytes; }

  private:
    struct Transfer;
    struct LocalAnswer {
        RequestId id;
        HttpResponse response;
        HttpCallback callback;
    };
    struct Completion {
        HttpCallback callback;
        HttpResponse response;
    };

    // libcurl's write and header callbacks; `user` is the Transfer.
    static std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user);
    RequestId Fail(RequestId id, HttpResult result, std::string error, HttpCallback onComplete);
    void Release(Transfer& transfer);

    void* _multi = nullptr;  // CURLM*
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> _transfers;
    std::vector<LocalAnswer> _localAnswers;
    std::vector<Completion> _completed;  // reused between polls
    RequestId _nextId = 1;
    std::size_t _maxResponseBytes = kDefaultMaxResponseBytes;
    bool _polling = false;
};

}  // namespace engine
