#include "server/BackendServer.h"

#include "engine/log/Log.h"
#include "server/Base64.h"
#include "server/GuardedHttpServer.h"
#include "server/ReportFields.h"
#include "server/RequestCheck.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "MessageRequest.pb.h"
#include "MessageResponse.pb.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace backend {

namespace {
constexpr const char* kConfigApi = "index/getConfig";
constexpr const char* kReportApi = "index/reportEvent";
// Both "/index/..." and "/<game id>/index/..." are served, so a base URL with or without the
// game's path segment works.
constexpr const char* kRoute = R"(/(?:[A-Za-z0-9_.-]+/)?(index/(?:getConfig|reportEvent)))";

// Field 7 (resultInfo) announces 127 bytes and carries one: no envelope parser accepts it.
const std::string kTruncatedEnvelope = std::string("\x3a\x7f") + 'x';

BackendAnswer Envelope(uint32_t resultCode, const std::string& resultInfo, const std::string& data = {}) {
    framework::MessageResponse response;
    response.set_resultcode(resultCode);
    response.set_resultinfo(resultInfo);
    response.set_messagedata(data);
    return {200, Base64::Encode(response.SerializeAsString())};
}

BackendAnswer Refusal(uint32_t resultCode, const std::string& reason) {
    engine::Log::DebugHere("{0}--->{1}", resultCode, reason);
    return Envelope(resultCode, reason);
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

BackendServer::BackendServer(BackendSettings settings) : _settings(std::move(settings)) {}

BackendServer::~BackendServer() {
    Stop();
}

bool BackendServer::Start(const BackendOptions& options) {
    Stop();
    if (options.port < 0 || options.port > 65535) {
        engine::Log::ErrorHere(
            "{0}", "port " + std::to_string(options.port) + " is outside 1..65535 (0: any free port)");
        return false;
    }
    if (options.bindAddress.empty()) {
        engine::Log::ErrorHere("the bind address is empty");
        return false;
    }
    _store = ReportStore::Open(options.dbPath);
    if (!_store) return false;
    _bindAddress = options.bindAddress;
    _port = options.port;
    _limits = options.http;
    _started = true;
    if (_fault == BackendFault::RefuseConnections) return true;
    if (!OpenListener()) {
        _started = false;
        return false;
    }
    return true;
}

void BackendServer::Stop() {
    CloseListener();
    _started = false;
}

bool BackendServer::OpenListener() {
    std::lock_guard lock(_listenerMutex);
    if (_listener) return true;
    auto listener = std::make_unique<GuardedHttpServer>(_limits);
    listener->Post(kRoute, [this](const httplib::Request& request, httplib::Response& response) {
        ++_requestCount;
        WaitDelay();
        const std::string api = request.matches[1];
        const std::string sign = request.get_header_value("sign");
        const std::string key = request.get_header_value("Idempotency-Key");
        // A faulted answer is given instead of handling the request: nothing is stored.
        std::optional<BackendAnswer> answer = FaultAnswer();
        if (!answer) {
            answer = Answer(api, request.body, request.has_header("sign") ? &sign : nullptr,
                            request.has_header("Idempotency-Key") ? &key : nullptr);
        }
        response.status = answer->httpStatus;
        response.set_content(answer->body, "text/plain");
    });
    const auto page = [this](const httplib::Request& request, httplib::Response& response) {
        const EventsView view = Events(request.get_param_value("event"), request.get_param_value("user"));
        response.set_header("Cache-Control", "no-store");
        // Only what the page itself carries runs: no external assets, no framing elsewhere.
        response.set_header("Content-Security-Policy",
                            "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                            "connect-src 'self'; frame-ancestors 'none'");
        response.set_header("X-Content-Type-Options", "nosniff");
        if (request.path == "/events.json") {
            response.set_content(EventsPage::Json(view), "application/json");
        } else {
            response.set_content(EventsPage::Html(view), "text/html; charset=utf-8");
        }
    };
    for (const char* path : {"/", "/events", "/events.json"}) listener->Get(path, page);
    const int port = listener->Bind(_bindAddress, _port);
    if (port < 0) {
        engine::Log::ErrorHere("{0}", "cannot bind " + _bindAddress + ":" + std::to_string(_port.load()));
        return false;
    }
    _port = port;
    {
        std::lock_guard wake(_wakeMutex);
        _stopping = false;
    }
    auto finished = std::make_shared<std::atomic<bool>>(false);
    httplib::Server* raw = listener.get();
    _listenerThread = std::thread([raw, finished] {
        raw->listen_after_bind();
        *finished = true;
    });
    // stop() is ignored until the loop runs, so wait for it before anyone may call it.
    while (!raw->is_running() && !*finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    _listener = std::move(listener);
    engine::Log::DebugHere("{0}", BaseUrl());
    return true;
}

void BackendServer::CloseListener() {
    std::lock_guard lock(_listenerMutex);
    if (!_listener) return;
    {
        std::lock_guard wake(_wakeMutex);
        _stopping = true;
    }
    _wake.notify_all();
    _listener->stop();
    if (_listenerThread.joinable()) _listenerThread.join();
    _listener.reset();
}

bool BackendServer::IsListening() const {
    std::lock_guard lock(_listenerMutex);
    return _listener != nullptr && _listener->is_running();
}

int BackendServer::Port() const {
    return _port;
}

std::string BackendServer::BaseUrl() const {
    return "http://" + _bindAddress + ":" + std::to_string(_port.load()) + "/";
}

void BackendServer::SetFault(BackendFault fault) {
    _fault = fault;
    engine::Log::DebugHere("{0}", BackendFaultNames::Name(fault));
    if (!_started) return;
    if (fault == BackendFault::RefuseConnections) {
        CloseListener();
    } else {
        OpenListener();
    }
}

BackendFault BackendServer::Fault() const {
    return _fault;
}

void BackendServer::SetDelayMs(int milliseconds) {
    _delayMs = milliseconds < 0 ? 0 : milliseconds;
}

int BackendServer::DelayMs() const {
    return _delayMs;
}

std::vector<StoredReport> BackendServer::Reports() const {
    return _store ? _store->All() : std::vector<StoredReport>{};
}

int64_t BackendServer::RequestCount() const {
    return _requestCount;
}

int64_t BackendServer::RefusedCount() const {
    return _refusedCount;
}

int64_t BackendServer::RepeatCount() const {
    return _repeatCount;
}

EventsView BackendServer::Events(const std::string& event, const std::string& user) const {
    EventsView view;
    view.eventFilter = event;
    view.userFilter = user;
    view.nowMs = NowMs();
    if (!_store) return view;
    view.reports = _store->Latest(EventsPage::kRows, event, user);
    view.lastHour = _store->CountsSince(view.nowMs - 3600 * 1000);
    view.lastDay = _store->CountsSince(view.nowMs - 24 * 3600 * 1000);
    std::lock_guard lock(_refusalMutex);
    view.refusals.assign(_refusals.begin(), _refusals.end());
    return view;
}

void BackendServer::WaitDelay() {
    const int delay = _delayMs;
    if (delay <= 0) return;
    std::unique_lock lock(_wakeMutex);
    _wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return _stopping; });
}

std::optional<BackendAnswer> BackendServer::FaultAnswer() const {
    switch (_fault.load()) {
        case BackendFault::Http500:
            return BackendAnswer{500, "backend fault: internal server error"};
        case BackendFault::InvalidBase64:
            return BackendAnswer{200, "%% this answer is not Base64 %%"};
        case BackendFault::UndecodableEnvelope:
            return BackendAnswer{200, Base64::Encode(kTruncatedEnvelope)};
        case BackendFault::ResultCode500:
            return Envelope(500, "backend fault: internal error");
        case BackendFault::None:
        case BackendFault::RefuseConnections:
            break;
    }
    return std::nullopt;
}

BackendAnswer BackendServer::Answer(const std::string& api, const std::string& body, const std::string* sign,
                                    const std::string* idempotencyKey) {
    // Nothing from a request that fails a check is stored: unsigned or forged requests
    // could otherwise fill the disk, and replays outside the clock window are refused here.
    const CheckedRequest checked = RequestCheck::Check(api, body, sign, _settings.appKey, NowMs() / 1000);
    if (!checked.Accepted()) {
        ++_refusedCount;
        {
            std::lock_guard lock(_refusalMutex);
            _refusals.push_front({NowMs(), checked.refusalCode, checked.refusal});
            if (_refusals.size() > kRecentRefusals) _refusals.pop_back();
        }
        return Refusal(checked.refusalCode, checked.refusal);
    }
    if (api == kConfigApi) {
        // Configuration requests are kept too (under their API path, which no event name can
        // take), so the store shows when each game fetched its settings and with what version.
        StoredReport fetch;
        fetch.arrivedAtMs = NowMs();
        fetch.event = kConfigApi;
        fetch.params = checked.messageData;
        fetch.signatureOk = true;
        fetch.sentAt = checked.timestamp;
        _store->Add(fetch);
        nlohmann::ordered_json adUnits;
        adUnits["InsertScreenUitId"] = _settings.insertScreenUnitId;
        adUnits["vidoeUitId"] = _settings.videoUnitId;
        adUnits["bannerUitId"] = _settings.bannerUnitId;
        nlohmann::ordered_json config;
        config["config"]["play_ad_id"] = adUnits.dump();
        return Envelope(200, "success", config.dump());
    }

    if (api != kReportApi) return Refusal(404, "unknown API " + api);
    StoredReport report = ReportFields::FromRecord(checked.record);
    report.arrivedAtMs = NowMs();
    report.signatureOk = true;
    report.sentAt = checked.timestamp;
    // A malformed key (an older or broken sender) is not trusted to identify the report: it
    // is stored as one without a key rather than refused, which would lose it.
    if (idempotencyKey != nullptr && RequestCheck::IsIdempotencyKey(*idempotencyKey)) {
        report.idempotencyKey = *idempotencyKey;
    }
    const StoreResult stored = _store->Add(report);
    // Not stored is not delivered: a transport-level failure makes the game send it again.
    if (stored.id == 0) return {503, "report could not be stored"};
    if (stored.repeat) {
        // A retry of a report already stored (its first answer was lost or late): answered as
        // delivered so that the game stops sending it, and not stored a second time.
        ++_repeatCount;
        engine::Log::DebugHere("{0}--->{1}", "repeat", report.idempotencyKey);
    } else {
        engine::Log::DebugHere("{0}--->{1}", report.event, report.user);
    }
    // The game decodes a report answer's messageData once more from Base64.
    return Envelope(200, "success", Base64::Encode(nlohmann::json{{"id", stored.id}}.dump()));
}

std::string BackendServer::DefaultStorePath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return (base / "globbit-backend" / "reports.sqlite").string();
}

}  // namespace backend
