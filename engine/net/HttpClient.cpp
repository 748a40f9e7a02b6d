/*
 * Runs HTTP requests on libcurl's multi interface, driven by repeated calls to Poll. Send sets up
 * a transfer, hands it to the multi handle and returns an id; Poll moves the transfers forward,
 * collects the finished ones and then runs their callbacks. Packaged files and requests that fail
 * before they start are queued as local answers and come out of Poll too, so a callback does not
 * run inside the call that made the request. Cancelling drops a request without calling its
 * callback.
 */
#include "engine/net/HttpClient.h"

#include "engine/log/Log.h"
#include "engine/net/PackagedFiles.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

namespace engine {

// The state of one request while libcurl works on it. libcurl keeps raw pointers to this object
// and to its buffers, so it lives on the heap and must not move. It has no destructor that frees
// the curl handles: Release has to run before it is destroyed.
struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string requestBody;  // must outlive the transfer: libcurl reads it in place
    HttpResponse response;
    HttpCallback callback;
    std::size_t maxBytes = 0;
    // Tells a body over the limit from other write failures, because libcurl reports both as
    // CURLE_WRITE_ERROR.
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

void InitCurlOnce() {
    // libcurl's global setup is done once, before the first client creates its multi handle,
    // however many clients there are.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header must stay one line: a CR or LF would let a value smuggle in headers.
bool IsSafeHeaderPart(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

std::size_t HttpClient::TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The whole chunk is refused, not cut: with maxBytes 10 and 8 bytes held, a chunk of 3 stops
    // the transfer and the body stays at 8. Reaching exactly 10 is accepted.
    if (transfer->response.body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

// libcurl passes one header line per call, line ending included. "Content-Type: text/html" is
// stored as the pair "Content-Type" and "text/html"; repeated names stay separate entries in the
// order they arrive. Each path returns the full byte count, because any other number makes libcurl
// abort the transfer.
std::size_t HttpClient::TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        transfer->response.headers.clear();  // a new answer (redirect, 100 Continue) starts
        return bytes;
    }
    // Only the first colon separates, so a value may hold more of them, as in a time like 10:30.
    // The blank line that ends the headers has none and is skipped.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return bytes;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    transfer->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return bytes;
}

HttpClient::HttpClient() {
    InitCurlOnce();
    _multi = curl_multi_init();
    // The client stays usable without a multi handle: Send then fails each request through the
    // local queue, and packaged files still work.
    if (!_multi) Log::ErrorHere(engine::LogName::Method, "curl_multi_init failed");
}

HttpClient::~HttpClient() {
    // The easy handles have to leave the multi handle before it is cleaned up. Callbacks still
    // waiting are dropped, not called.
    CancelAll();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpClient::RequestId HttpClient::Get(std::string url, double timeoutSeconds, HttpCallback onComplete) {
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    return Send(std::move(request), std::move(onComplete));
}

HttpClient::RequestId HttpClient::Post(std::string url, std::string body, HttpHeaders headers,
                                       double timeoutSeconds, HttpCallback onComplete) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.timeoutSeconds = timeoutSeconds;
    return Send(std::move(request), std::move(onComplete));
}

// Queues the failure for the next Poll instead of calling back at once, so the caller already has
// the id when its callback runs.
HttpClient::RequestId HttpClient::Fail(RequestId id, HttpResult result, std::string error,
                                       HttpCallback onComplete) {
    HttpResponse response;
    response.result = result;
    response.error = std::move(error);
    Log::WarningHere("{0}", response.error);
    _localAnswers.push_back({id, std::move(response), std::move(onComplete)});
    return id;
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, HttpCallback onComplete) {
    // Taken before any check, so a request that fails at once also has its own id and can still be
    // cancelled.
    const RequestId id = _nextId++;
    // Checked before a handle exists, so a refusal has nothing to release.
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !IsSafeHeaderPart(name) || !IsSafeHeaderPart(value)) {
            return Fail(id, HttpResult::DataProcessingError, "header with a line break refused: " + name,
                        std::move(onComplete));
        }
    }
    CURL* easy = _multi ? curl_easy_init() : nullptr;
    if (!easy) return Fail(id, HttpResult::ConnectionError, "no transfer handle", std::move(onComplete));

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->easy = easy;
    transfer->callback = std::move(onComplete);
    transfer->maxBytes = _maxResponseBytes;
    // Moved to its final place before CURLOPT_POSTFIELDS takes its address below; moving a short
    // string afterwards would leave libcurl with a stale pointer.
    transfer->requestBody = std::move(request.body);

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    // Keeps libcurl from using signals for timeouts, which does not go well with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The limit on schemes is repeated for redirects, so an answer cannot lead the transfer on to
    // another one such as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Globbit");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    if (request.timeoutSeconds > 0) {
        // 1.5 seconds becomes 1500 ms. 0.0004 seconds rounds to 0, which libcurl takes as no
        // limit, so it is raised to 1. A timeout of zero or less skips this and sets no limit.
        const long ms = std::max(1L, static_cast<long>(std::lround(request.timeoutSeconds * 1000.0)));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
    }
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
        // The explicit size lets the body be empty or contain zero bytes; without it libcurl would
        // measure the text with strlen.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->requestBody.size()));
        // Large bodies would otherwise wait up to a second for "100 Continue".
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : request.headers) {
        // "Name;" is how libcurl is told to send a header with an empty value; "Name:" would
        // remove the header instead.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
    }
    // libcurl does not copy this list, so it is kept in the Transfer and freed by Release.
    if (transfer->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    const CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(_multi), easy);
    if (added != CURLM_OK) {
        // The callback is taken out first because the Transfer is destroyed on return, while Fail
        // still has to deliver the answer.
        HttpCallback callback = std::move(transfer->callback);
        Release(*transfer);
        return Fail(id, HttpResult::ConnectionError, curl_multi_strerror(added), std::move(callback));
    }
    // Only the unique_ptr moves into the map; the Transfer keeps the address libcurl was given.
    _transfers.emplace(id, std::move(transfer));
    return id;
}

// Reads the file at once but answers on the next Poll, like a web request. Success is given status
// 200 so that callers can check both kinds of answer alike.
HttpClient::RequestId HttpClient::GetPackagedFile(std::string_view relativePath, HttpCallback onComplete) {
    const RequestId id = _nextId++;
    HttpResponse response;
    if (auto bytes = PackagedFiles::ReadText(relativePath)) {
        response.result = HttpResult::Success;
        response.status = 200;
        response.body = std::move(*bytes);
    } else {
        response.result = HttpResult::ConnectionError;
        response.error = "Cannot read packaged file: " + std::string(relativePath);
    }
    _localAnswers.push_back({id, std::move(response), std::move(onComplete)});
    return id;
}

// Frees what libcurl holds for a transfer, in the order it needs: out of the multi handle, then
// the easy handle, then the header list that handle was still pointing to. The pointers are set to
// null, so a second call does nothing.
void HttpClient::Release(Transfer& transfer) {
    if (transfer.easy) {
        if (_multi) curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    if (transfer.headerList) {
        curl_slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
    }
}

// True means the request was still waiting and its callback will not run. An answer that Poll has
// already collected is in neither container, so the result is false and its callback still runs.
bool HttpClient::Cancel(RequestId id) {
    if (auto it = _transfers.find(id); it != _transfers.end()) {
        Release(*it->second);
        _transfers.erase(it);
        return true;
    }
    for (auto it = _localAnswers.begin(); it != _localAnswers.end(); ++it) {
        if (it->id == id) {
            _localAnswers.erase(it);
            return true;
        }
    }
    return false;
}

void HttpClient::CancelAll() {
    for (auto& [id, transfer] : _transfers) Release(*transfer);
    _transfers.clear();
    _localAnswers.clear();
}

void HttpClient::Poll() {
    // A callback that calls Poll returns here; otherwise the nested call would clear _completed
    // while the outer one is looping over it.
    if (_polling || (_transfers.empty() && _localAnswers.empty())) return;
    _polling = true;
    _completed.clear();

    // Local answers are collected first, so their callbacks run before those of transfers
    // finishing in the same Poll.
    for (auto& local : _localAnswers)
        _completed.push_back({std::move(local.callback), std::move(local.response)});
    _localAnswers.clear();

    if (!_transfers.empty()) {
        auto* multi = static_cast<CURLM*>(_multi);
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied now because the message is no longer valid once Release removes the handle.
            const CURLcode code = message->data.result;
            auto it = _transfers.find(raw->id);
            if (it == _transfers.end()) continue;
            // Taking ownership lets the map entry go while the response and the error buffer stay
            // alive until the answer is stored.
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            _transfers.erase(it);

            HttpResponse& response = transfer->response;
            // libcurl writes a long here. It stays 0 when no answer arrived, for example after a
            // refused connection.
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = status;
            if (code == CURLE_OK) {
                // An HTTP error such as 404 is a completed transfer for libcurl, so it is told
                // apart by its status and keeps its body and headers.
                response.result = status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
            } else if (transfer->tooLarge) {
                response.result = HttpResult::DataProcessingError;
                response.error = "answer larger than " + std::to_string(transfer->maxBytes) + " bytes";
            } else if (code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR) {
                response.result = HttpResult::DataProcessingError;
                response.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
            } else {
                response.result = HttpResult::ConnectionError;
                response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
                // The error buffer holds the more detailed text but can be empty; the general text
                // for the code is used then.
                response.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
            }
            Release(*transfer);
            _completed.push_back({std::move(transfer->callback), std::move(response)});
        }
    }

    // Callbacks run last: they may send or cancel freely; what they send starts
    // on the next Poll (a nested Poll returns at once).
    for (auto& done : _completed) {
        if (done.callback) done.callback(done.response);
    }
    // Also destroys the callbacks, and with them whatever they captured, instead of keeping them
    // until the next Poll.
    _completed.clear();
    _polling = false;
}

}  // namespace engine
