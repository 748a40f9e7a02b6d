#include "server/BackendServer.h"

#include "engine/log/Log.h"
#include "server/Base64.h"
#include "server/RequestSignature.h"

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
    engine::Log::Warning("{0}--->{1}--->{2}", "BackendServer::Answer", resultCode, reason);
    return Envelope(resultCode, reason);
}

// params and ext travel as Base64 of JSON text; anything else is kept as it was sent.
std::string DecodedText(const nlohmann::json& record, const char* name) {
    if (!record.contains(name) || !record[name].is_string()) return {};
    const std::string text = record[name].get<std::string>();
    return Base64::Decode(text).value_or(text);
}

std::string UserOf(const std::string& ext, const std::string& params) {
    for (const char* key : {"quorva_id", "play_id"}) {
        for (const std::string* text : {&ext, &params}) {
            const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
            if (json.is_object() && json.contains(key) && json[key].is_string() &&
                !json[key].get<std::string>().empty()) {
                return json[key].get<std::string>();
            }
        }
    }
    return {};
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
    if (!_store.Open(options.dbPath)) return false;
    _bindAddress = options.bindAddress;
    _port = options.port;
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
    auto listener = std::make_unique<httplib::Server>();
    // Short keep-alive so that closing the listener does not wait on idle client connections.
    listener->set_keep_alive_timeout(1);
    listener->set_payload_max_length(1 << 20);
    listener->Post(kRoute, [this](const httplib::Request& request, httplib::Response& response) {
        ++_requestCount;
        WaitDelay();
        const std::string api = request.matches[1];
        const std::string sign = request.get_header_value("sign");
        // A faulted answer is given instead of handling the request: nothing is stored.
        std::optional<BackendAnswer> answer = FaultAnswer();
        if (!answer) answer = Answer(api, request.body, request.has_header("sign") ? &sign : nullptr);
        response.status = answer->httpStatus;
        response.set_content(answer->body, "text/plain");
    });
    int port = _port;
    if (port == 0) {
        port = listener->bind_to_any_port(_bindAddress);
        if (port <= 0) port = -1;
    } else if (!listener->bind_to_port(_bindAddress, port)) {
        port = -1;
    }
    if (port < 0) {
        engine::Log::Error("{0}--->{1}", "BackendServer::Start",
                           "cannot bind " + _bindAddress + ":" + std::to_string(_port.load()));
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
    engine::Log::Debug("{0}--->{1}", "BackendServer::Start", BaseUrl());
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
    engine::Log::Debug("{0}--->{1}", "BackendServer::SetFault", BackendFaultNames::Name(fault));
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
    return _store.All();
}

int64_t BackendServer::RequestCount() const {
    return _requestCount;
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

BackendAnswer BackendServer::Answer(const std::string& api, const std::string& body,
                                    const std::string* sign) {
    framework::MessageRequest request;
    if (!request.ParseFromString(body)) return Refusal(400, "request body is not a MessageRequest envelope");
    if (request.path() != api) {
        return Refusal(400, "envelope path \"" + request.path() + "\" does not match " + api);
    }
    const nlohmann::json record = nlohmann::json::parse(request.messagedata(), nullptr, false);
    if (!record.is_object()) return Refusal(400, "messageData is not a JSON object");

    std::string signProblem;
    if (sign == nullptr) {
        signProblem = "missing sign header";
    } else if (!RequestSignature::Verify(*sign, _settings.appKey, RequestSignature::DataString(record),
                                         request.timestamp())) {
        signProblem = "sign does not match the request";
    }

    if (api == kConfigApi) {
        // Configuration requests are kept too (under their API path, which no event name can
        // take), so the store shows when each game fetched its settings and with what version.
        StoredReport fetch;
        fetch.arrivedAtMs = NowMs();
        fetch.event = kConfigApi;
        fetch.params = request.messagedata();
        fetch.signatureOk = signProblem.empty();
        fetch.sentAt = request.timestamp();
        _store.Add(fetch);
        if (!signProblem.empty()) return Refusal(401, signProblem);
        nlohmann::ordered_json adUnits;
        adUnits["InsertScreenUitId"] = _settings.insertScreenUnitId;
        adUnits["vidoeUitId"] = _settings.videoUnitId;
        adUnits["bannerUitId"] = _settings.bannerUnitId;
        nlohmann::ordered_json config;
        config["config"]["play_ad_id"] = adUnits.dump();
        return Envelope(200, "success", config.dump());
    }

    if (api != kReportApi) return Refusal(404, "unknown API " + api);
    if (!record.contains("event") || !record["event"].is_string() ||
        record["event"].get<std::string>().empty()) {
        return Refusal(400, "report has no event name");
    }
    // Refused reports are kept as well (signature_ok = 0): they show a misconfigured key.
    StoredReport report;
    report.arrivedAtMs = NowMs();
    report.event = record["event"].get<std::string>();
    report.params = DecodedText(record, "params");
    report.ext = DecodedText(record, "ext");
    report.user = UserOf(report.ext, report.params);
    report.signatureOk = signProblem.empty();
    report.sentAt = request.timestamp();
    const int64_t id = _store.Add(report);
    if (!signProblem.empty()) return Refusal(401, signProblem);
    // Not stored is not delivered: a transport-level failure makes the game send it again.
    if (id == 0) return {503, "report could not be stored"};
    engine::Log::Debug("{0}--->{1}--->{2}", "BackendServer::Answer", report.event, report.user);
    // The game decodes a report answer's messageData once more from Base64.
    return Envelope(200, "success", Base64::Encode(nlohmann::json{{"id", id}}.dump()));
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
