/*
 * Sends backend requests, repeats failed ones and keeps undelivered reports in the save store. A
 * request with callbacks lives in memory and is sent at once; one without is a report, which Flush
 * saves before sending. An attempt ends in HandleAnswer, which finishes the message or leaves it
 * to the scan run by Advance; a report out of attempts moves to delayList and its own schedule.
 * The lists share the message objects, so a counter or row number changed through one is seen
 * through the others. OnInit must register the record types before stored reports are loaded.
 */
#include "framework/backend/WebManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "MessageRequest.pb.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonRecords.h"
#include "engine/json/JsonText.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "framework/Utils.h"
#include "framework/backend/Constant.h"
#include "framework/backend/MyReportEvent.h"
#include "framework/backend/VersionData.h"
#include "framework/backend/WebAnswer.h"

namespace Quorva {
namespace {

constexpr const char* kVersionDataTypeName = "Quorva.WebManager+VersionData";

// Compares the shared pointers, so two messages with equal content are still different entries.
bool Contains(const std::vector<WebManager::Message>& list, const WebManager::Message& message) {
    return std::find(list.begin(), list.end(), message) != list.end();
}

// Takes out the first match and tells whether there was one. Finish and AttemptFailed branch on
// that result, so a message missing from a list is a normal case.
bool Remove(std::vector<WebManager::Message>& list, const WebManager::Message& message) {
    const auto found = std::find(list.begin(), list.end(), message);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// Names as a culture-aware comparison orders them: letters without regard to case first, then
// lower case before upper case. The backend sorts the same way when it checks the signature.
char Lower(char c) {
    // Only A to Z are folded; other bytes, those of UTF-8 sequences included, pass unchanged, so
    // the order does not depend on the process locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool NameLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]);
    }
    // Length decides before case does: "AB" goes before "abc", although lower case wins between
    // names of equal length.
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The larger byte goes first because ASCII lower case lies above upper case: 'a' is 97 and
        // 'A' is 65, so "a" sorts before "A".
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return false;
}

// The data record as JSON: the record itself, or the version-only record when there is none.
nlohmann::ordered_json RecordJson(const std::any& data) {
    // The signature and the request body both take their members from this function, so they agree
    // even for a request without data.
    if (!data.has_value()) return engine::JsonRecord::Write(VersionData{Constant::Version});
    return engine::JsonRecords::Write(data);
}

// The record for the log: an analytics record's "ext" carries the session id, so it is masked.
std::string LogText(const std::any& data) {
    // This JSON value is built afresh, so masking alters the log text and leaves the record that
    // is sent as it is.
    nlohmann::ordered_json json = RecordJson(data);
    if (json.is_object() && json.contains("ext") && json["ext"].is_string())
        json["ext"] = Utils::MaskSecret(json["ext"].get<std::string>());
    return engine::JsonText::Dump(json);
}

// One entry of "MSGLIST": the request as the stored lists of every version hold it, plus the
// idempotency key (a member older versions do not read).
std::string StoredEntry(const RequestStruct& request, const std::string& idempotencyKey) {
    nlohmann::ordered_json entry;
    entry["url"] = request.url;
    entry["api"] = request.api;
    // Missing data is stored as null, not as the version-only record, and TypeNameOf gives it an
    // empty name. ReadStoredReports then leaves data empty again, and the version is filled in at
    // the time of sending.
    entry["data"] =
        request.data.has_value() ? engine::JsonRecords::Write(request.data) : nlohmann::ordered_json();
    entry["hType"] = static_cast<std::int32_t>(request.hType);
    entry["unbase64"] = request.unbase64;
    entry["isByte"] = request.isByte;
    entry[WebManager::kIdempotencyMember] = idempotencyKey;
    return engine::JsonText::Dump(entry);
}

// "MSGROW:" and the row number, zero-padded so that byte order is the order of the numbers.
std::string RowKey(std::uint64_t row) {
    // Row 42 becomes eighteen zeros and "42"; unpadded, row 10 would sort before row 9. Twenty
    // digits are enough for the largest 64-bit number.
    return fmt::format("{0}{1:020}", WebManager::kStoredRowPrefix, row);
}

// The inverse of RowKey. A key of another length or with a non-digit gives nullopt, which LoadRows
// treats as a malformed row.
std::optional<std::uint64_t> RowNumber(const std::string& key) {
    const std::size_t prefix = std::char_traits<char>::length(WebManager::kStoredRowPrefix);
    if (key.size() != prefix + 20) return std::nullopt;
    std::uint64_t row = 0;
    for (std::size_t i = prefix; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
        // Tested before the multiplication, so that row * 10 plus a digit cannot wrap round to
        // some other row's number: a key of twenty nines stops here at its last digit.
        if (row > (UINT64_MAX - 9) / 10) return std::nullopt;
        row = row * 10 + static_cast<std::uint64_t>(key[i] - '0');
    }
    return row;
}

std::string TypeNameOf(const RequestStruct& request) {
    return request.data.has_value() ? engine::JsonRecords::NameOf(request.data) : "";
}

// The search starts behind "://", so the slashes of the scheme are not taken for the start of the
// path. A URL without a path comes back whole.
std::string BaseOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path + 1);
}

}  // namespace

WebManager::WebManager() = default;
WebManager::~WebManager() = default;

// The pointer is kept without ownership, so the client must outlive its use here. Null switches
// back to the manager's own client.
void WebManager::SetHttpClient(engine::HttpClient* client) {
    sClient = client;
}

// Stored reports are matched to their record types by these names. A changed name would make
// LoadRows discard the reports stored under the old one.
void WebManager::OnInit() {
    engine::JsonRecords::Register<MyReportEvent>(MyReportEvent::kTypeName);
    engine::JsonRecords::Register<VersionData>(kVersionDataTypeName);
}

// The own client is created at the first request that needs it, so with a client set beforehand it
// never comes into being.
engine::HttpClient& WebManager::Client() {
    if (sClient) return *sClient;
    if (!_ownClient) _ownClient = std::make_unique<engine::HttpClient>();
    return *_ownClient;
}

void WebManager::Update() {
    // A client that was set from outside is not polled here; whoever set it has to drive it.
    if (_ownClient && !sClient) _ownClient->Poll();
    // Waiting reports go out before the schedules run. Their fresh timestamp then keeps RetryScan
    // from sending them again in the same frame.
    Flush();
    Advance(engine::Time::UnscaledDeltaTime());
}

void WebManager::LateUpdate() {
    // Catches reports that other components made after this manager's Update, so they are saved
    // and sent within the same frame.
    Flush();
}

void WebManager::OnDestroy() {
    MonoSingleton<WebManager>::OnDestroy();
    // The program ends: what changed this frame is written (to the store that is open: never
    // one opened now in whatever folder is current); unsent reports go out at the next start.
    if (engine::SaveStore* store = engine::SaveStore::DefaultIfOpen(); store && _storeDirty) Save(*store);
    _storeDirty = false;
    _unsent.clear();
}

void WebManager::Flush() {
    if (_storeDirty) {
        SaveToLocalstroage();
        // Cleared after the save, because loading the stored reports inside it can set the flag
        // for rows which that same save then writes.
        _storeDirty = false;
    }
    if (_unsent.empty()) return;
    // Sending may make new reports (an OnStart callback): those wait for the next flush.
    std::vector<Message> unsent;
    unsent.swap(_unsent);
    for (const Message& message : unsent) {
        // Listed before it is sent, because Finish and AttemptFailed look for the message in
        // retryList when the attempt ends.
        retryList.push_back(message);
        SendWebMessage(message);
    }
}

// The rounded form is for message timestamps, on both sides of the comparison in RetryScan.
// Signature and body use the other one, which cuts off the fraction: 12.9 seconds give 12.
std::uint64_t WebManager::UnixSeconds(bool rounded) const {
    const auto now = _clock ? _clock() : std::chrono::system_clock::now();
    if (rounded) return Utils::ConvertDateTimeToLong(now);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // A clock set before 1970 gives a negative count, which would become a huge number when made
    // unsigned; it is reported as 0.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// The presence of webEvents decides the path: nullopt makes a stored report, while even an empty
// map makes an ordinary request that is lost when the program ends.
void WebManager::SendRequest(RequestStruct requestStruct, std::optional<WebEvents> webEvents) {
    auto message = std::make_shared<WebMessageStruct>();
    message->request = std::move(requestStruct);
    message->webEvents = std::move(webEvents);
    // Drawn once per request and sent with each POST attempt, so a repeat can be told from a new
    // request.
    message->idempotencyKey = Utils::NewIdempotencyKey();
    if (!message->webEvents) {
        // A report is written to the store first and sent right after, at the end of this
        // frame's updates: one write for all the reports of a frame, and no exit or crash
        // can lose one.
        Keep(message);
        _unsent.push_back(message);
        return;
    }
    retryList.push_back(message);
    SendWebMessage(message);
}

void WebManager::Keep(const Message& webMsg) {
    // The text is made once, here, and kept with the message, so a save that has to be repeated
    // writes the same entry.
    webMsg->storedEntry = StoredEntry(webMsg->request, webMsg->idempotencyKey);
    storedList.push_back(webMsg);
    _rowsToWrite.push_back(webMsg);
    // Runs after the new report is in storedList, so that it counts towards the limit and the
    // oldest one at the front gives way.
    DropOldest();
    _storeDirty = true;
}

// Takes a report out of the store's future: a row that has a number is queued for deletion, and a
// pending write is called off. A report finished before its first save therefore never reaches the
// store. The callers see to storedList and _storeDirty.
void WebManager::Unstore(const Message& webMsg) {
    if (webMsg->storedRow != 0) {
        _rowsToDelete.push_back(webMsg->storedRow);
        webMsg->storedRow = 0;
    }
    Remove(_rowsToWrite, webMsg);
}

void WebManager::DropOldest() {
    if (storedList.size() <= MaxStoredReports) return;
    const std::size_t excess = storedList.size() - MaxStoredReports;
    for (std::size_t i = 0; i < excess; ++i) {
        // The report must leave the sending lists too, or it would go out again after its row is
        // gone. An attempt under way keeps the message alive through its callback, but finds it in
        // none of the lists and changes none.
        Remove(retryList, storedList[i]);
        Remove(delayList, storedList[i]);
        Remove(_unsent, storedList[i]);
        Unstore(storedList[i]);
    }
    storedList.erase(storedList.begin(), storedList.begin() + static_cast<std::ptrdiff_t>(excess));
    // Loud the first time, then every hundredth: a long time offline drops one per report.
    if (_droppedReports == 0 || (_droppedReports + excess) / 100 != _droppedReports / 100) {
        // The test compares whole hundreds, so a batch that jumps past one is noticed as well: 250
        // dropped and 60 more give 3 against 2.
        engine::Log::WarningHere(engine::LogName::Method,
                                 "more than {0} undelivered reports: {1} oldest dropped so far",
                                 MaxStoredReports, _droppedReports + excess);
    }
    _droppedReports += excess;
}

void WebManager::SendWebMessage(const Message& webMsg) {
    engine::Log::DebugHere(engine::LogName::Method, "{0}--->{1}", webMsg->request.api,
                           LogText(webMsg->request.data));
    // GetSign reads this member, so it is set before StartPost. Copying it at each send picks up a
    // value that has changed since the last one.
    appKey = Constant::APP_KEY;
    if (webMsg->request.hType == HttpType::GET) {
        StartGet(webMsg);
    } else {
        StartPost(webMsg);
    }
}

// Builds the text that is signed: name=value pairs in NameLess order, joined by '&' with nothing
// escaped. A record {"b":1,"A":"x","c":null} gives "A=x&b=1&c=". A record that is not an object
// gives an empty string.
std::string WebManager::CreateDataStr(const std::any& data) {
    const nlohmann::ordered_json json = RecordJson(data);
    std::vector<std::pair<std::string, std::string>> pairs;
    if (json.is_object()) {
        for (const auto& [name, value] : json.items()) {
            std::string text;
            if (value.is_string()) {
                // Taken as plain text, because dump() would add quotes and escapes to a string and
                // so change the signature.
                text = value.get<std::string>();
            } else if (!value.is_null()) {
                text = value.dump();
            }
            pairs.emplace_back(name, std::move(text));
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
    std::string out;
    for (const auto& [name, text] : pairs) {
        if (!out.empty()) out += '&';
        out += name;
        out += '=';
        out += text;
    }
    return out;
}

// The hash of appKey encloses the data string and the time. A retry comes through here again, so
// it is signed with the current time instead of that of the first attempt.
std::string WebManager::GetSign(const std::any& data) {
    const std::uint64_t t = UnixSeconds(false);
    const std::string k = Utils::MD5Encrypt32Small(appKey);
    return Utils::MD5Encrypt32Small(k + CreateDataStr(data) + std::to_string(t) + k);
}

// The body carries the record as JSON in its own member order, not the sorted string that was
// signed. The path is the api part alone, without the base URL.
std::string WebManager::GetBytes(const std::string& api, const std::any& data) {
    framework::MessageRequest request;
    request.set_type(1);
    request.set_messagedata(engine::JsonText::Dump(RecordJson(data)));
    request.set_timestamp(UnixSeconds(false));
    request.set_path(api);
    return request.SerializeAsString();
}

void WebManager::StartPost(const Message& webMsg) {
    // Raised before each POST attempt, retries included, so a caller can get OnStart several times
    // for one request.
    Call(webMsg, NetworkState::OnStart, "请求开始");
    const RequestStruct& request = webMsg->request;
    engine::HttpHeaders headers = {{"Content-Type", "application/octet-stream"},
                                   {"sign", GetSign(request.data)},
                                   {kIdempotencyHeader, webMsg->idempotencyKey}};
    // The answer may come after the manager is gone, hence a handle that is tested in the callback
    // instead of a bare this. The captured message pointer keeps webMsg alive until then.
    engine::Ref<WebManager> self(this);
    Client().Post(request.url + request.api, GetBytes(request.api, request.data), std::move(headers),
                  HttpTimeout, [self, webMsg](const engine::HttpResponse& response) {
                      if (WebManager* manager = self.get()) manager->HandleAnswer(webMsg, response);
                  });
    ++webMsg->retryTimes;
    ++webMsg->inFlight;
    // The wait before a retry is counted from the send, not from the moment the failure is known.
    webMsg->timestamp = UnixSeconds(true);
}

// A GET goes out without body, signature or idempotency key and raises no OnStart. The request's
// data is not sent, so what the backend needs must be in url and api.
void WebManager::StartGet(const Message& webMsg) {
    engine::Ref<WebManager> self(this);
    Client().Get(webMsg->request.url + webMsg->request.api, HttpTimeout,
                 [self, webMsg](const engine::HttpResponse& response) {
                     if (WebManager* manager = self.get()) manager->HandleAnswer(webMsg, response);
                 });
    ++webMsg->retryTimes;
    ++webMsg->inFlight;
    webMsg->timestamp = UnixSeconds(true);
}

void WebManager::Call(const Message& webMsg, NetworkState state, const std::string& text) {
    if (!webMsg->webEvents) return;
    const auto found = webMsg->webEvents->find(state);
    // A stage without an entry is skipped silently, and so is an empty function, which would throw
    // when called.
    if (found != webMsg->webEvents->end() && found->second) found->second(text);
}

void WebManager::HandleAnswer(const Message& webMsg, const engine::HttpResponse& response) {
    if (webMsg->inFlight > 0) --webMsg->inFlight;
    // HTTP success only gets the body read: an envelope with resultCode 500 is still a failed
    // attempt. A response that is not Ok is tried again whatever its status, while a 404 inside an
    // envelope is final.
    if (!response.Ok()) {
        HandleFailure(webMsg, response);
        return;
    }
    const RequestStruct& request = webMsg->request;
    WebAnswer answer = WebAnswer::Read(response.body, request.isByte, request.unbase64);
    switch (answer.kind) {
        case WebAnswer::Kind::Accepted:
            NoteAnswered();
            engine::Log::Debug("Response--->{0}", answer.text);
            // The callback runs while the message is still listed. Requests it makes are appended
            // behind, and Finish finds its message by pointer, not by position.
            Call(webMsg, NetworkState::OnSuccess, answer.text);
            Finish(webMsg);
            return;
        case WebAnswer::Kind::Refused:
            // The request itself is wrong; asking again would get the same answer.
            NoteAnswered();
            engine::Log::WarningHere(engine::LogName::Method, "{0}--->{1}--->{2}", request.api,
                                     answer.resultCode, answer.reason);
            Call(webMsg, NetworkState::OnError, answer.reason);
            Finish(webMsg);
            return;
        case WebAnswer::Kind::NotAccepted:
            engine::Log::Debug("{0}--请求失败->{1}--->{2}", Utils::GetMethodInfo(), request.url + request.api,
                               answer.reason);
            // A code other than 0 came from an envelope. With 0 the reason is what tells the kinds
            // of trouble apart.
            AttemptFailed(webMsg,
                          answer.resultCode != 0 ? fmt::format("answers resultCode {0}", answer.resultCode)
                                                 : "answers garbled text (" + answer.reason + ")",
                          answer.reason);
            return;
    }
}

// Makes two texts: trouble for the log and the name of the result for the OnError callback.
// NoteTrouble compares trouble with the last one, so it holds no detail that varies between equal
// failures, such as the URL.
void WebManager::HandleFailure(const Message& webMsg, const engine::HttpResponse& response) {
    const std::string url = webMsg->request.url + webMsg->request.api;
    std::string trouble;
    if (response.result == engine::HttpResult::ConnectionError) {
        engine::Log::Debug("{0}--网络异常->{1}", Utils::GetMethodInfo(), url);
        trouble = response.timedOut ? "does not answer in time" : "is unreachable";
    } else if (response.result == engine::HttpResult::ProtocolError) {
        engine::Log::Debug("{0}--网络异常->{1}", Utils::GetMethodInfo(), url);
        trouble = fmt::format("answers HTTP {0}", response.status);
    } else {
        engine::Log::Debug("{0}--请求失败->{1}", Utils::GetMethodInfo(), url);
        trouble = "gives an answer that cannot be taken in";
    }
    AttemptFailed(webMsg, trouble, std::string(engine::HttpResultName(response.result)));
}

void WebManager::AttemptFailed(const Message& webMsg, const std::string& trouble,
                               const std::string& errorText) {
    NoteTrouble(trouble, webMsg->request.url);
    // Raised for each failed attempt, not just the last, so a caller may get several OnError calls
    // and then OnSuccess.
    Call(webMsg, NetworkState::OnError, errorText);
    // retryTimes counts the first send too: with RetryTimes at 3, failures one to three return
    // here and the fourth goes on.
    if (webMsg->retryTimes < RetryTimes + 1) return;  // the scan sends it again
    // Not being in retryList is normal for a report sent by the delay schedule; it keeps its place
    // in delayList. A request with callbacks that is removed here goes into no other list and is
    // given up.
    if (!Remove(retryList, webMsg)) return;
    // A report is in the store already (since it was made); only the list changes.
    if (!Contains(delayList, webMsg) && !webMsg->webEvents) delayList.push_back(webMsg);
}

void WebManager::NoteTrouble(const std::string& trouble, const std::string& url) {
    // Only a change is logged: two unreachable attempts followed by an HTTP 503 give two warnings,
    // not three.
    if (trouble == _backendTrouble) return;
    _backendTrouble = trouble;
    engine::Log::WarningHere(engine::LogName::Method,
                             "backend {0} {1}--->reports are kept and sent again later", BaseOf(url),
                             trouble);
}

// A refusal counts as an answer too, since the backend was there to judge the request. Clearing
// the text lets the next outage be logged anew, even if it is of the same kind.
void WebManager::NoteAnswered() {
    if (_backendTrouble.empty()) return;
    _backendTrouble.clear();
    engine::Log::WarningHere(engine::LogName::Method, "backend answers again");
}

void WebManager::Finish(const Message& webMsg) {
    // Out of the delay list first, so that the refill below cannot put the delivered message
    // back into the retry list and send it a second time.
    const bool wasDelayed = Remove(delayList, webMsg);
    const bool wasStored = Remove(storedList, webMsg);
    if (wasStored) Unstore(webMsg);
    if (Remove(retryList, webMsg)) Refill();
    // Written at the end of the frame; a crash before that only sends it once more, and the
    // idempotency key lets the backend drop the repeat.
    if (wasStored) _storeDirty = true;
    // A delayed report got through, so the schedule starts over at its first interval, even if it
    // had run to its end. If no delayed report is left, the next DelaySchedule switches the loop
    // off again.
    if (wasDelayed) {
        delayIndex = 0;
        elapedDelayTime = 0.0;
        isDelayLooping = true;
    }
}

// Fills free places in retryList from the front of delayList. The reports stay in delayList as
// well, so one that fails its attempts again merely leaves the retry list.
void WebManager::Refill() {
    for (const Message& delayed : delayList) {
        if (retryList.size() >= static_cast<std::size_t>(MaxRequestCount)) break;
        if (Contains(retryList, delayed)) continue;
        // Zero attempts give it the full number of tries again, and a zero timestamp counts as
        // due, so the next scan need not wait for RetryDelayTime.
        delayed->retryTimes = 0;
        delayed->timestamp = 0;
        retryList.push_back(delayed);
    }
}

void WebManager::Advance(float unscaledSeconds) {
    if (!(unscaledSeconds >= 0.0f)) return;  // also NaN
    if (!retryList.empty()) {
        elapedRetryTime += unscaledSeconds;
        if (elapedRetryTime + engine::Time::kDueEpsilon >= fLoop1Second) {
            // One scan per frame; a long frame does not queue up more.
            elapedRetryTime = std::min(elapedRetryTime - fLoop1Second, static_cast<double>(fLoop1Second));
            RetryScan();
        }
    }
    DelaySchedule(unscaledSeconds);
}

void WebManager::RetryScan() {
    const std::uint64_t now = UnixSeconds(true);
    // A send may add to the list (an OnStart callback making a request): walk a copy.
    _scanScratch.assign(retryList.begin(), retryList.end());
    int sent = 0;
    for (const Message& message : _scanScratch) {
        if (sent >= MaxRequestCount) break;
        // Timestamp 0 means due at once. The order of the two times is tested before subtracting,
        // because after the clock was set back the unsigned difference would wrap to a huge value
        // and send too early. With a delay of 5, a message sent at 100 is due at 106.
        const bool longAgo = message->timestamp == 0 ||
                             (now > message->timestamp && now - message->timestamp > RetryDelayTime);
        // Never beside an attempt still under way: that would deliver a slow answer twice.
        if (message->retryTimes <= RetryTimes && longAgo && message->inFlight == 0) {
            SendWebMessage(message);
            ++sent;
        }
    }
    // Must be empty again before DelaySchedule, which fills the same list and measures its size
    // against MaxRequestCount.
    _scanScratch.clear();
}

void WebManager::DelaySchedule(float stepTime) {
    if (!isDelayLooping) {
        if (delayList.empty()) return;
        isDelayLooping = true;
    }
    if (delayList.empty()) {
        isDelayLooping = false;
        return;
    }
    // Once delayIndex has passed the last interval, nothing is sent from here until Finish sets it
    // back to 0.
    if (delayIndex < 0 || delayIndex >= static_cast<std::int32_t>(DelayTimes.size())) return;
    elapedDelayTime += stepTime;
    const float interval = DelayTimes[static_cast<std::size_t>(delayIndex)];
    if (elapedDelayTime <= interval) return;
    for (const Message& message : delayList) {
        if (_scanScratch.size() >= static_cast<std::size_t>(MaxRequestCount)) break;
        // A message still under way is passed over without taking up one of the places. retryTimes
        // is not looked at, since reports on this list have often used up their attempts.
        if (message->inFlight == 0) _scanScratch.push_back(message);
    }
    for (const Message& message : _scanScratch) SendWebMessage(message);
    _scanScratch.clear();
    // The surplus carries over: with intervals of 10 and 30, a batch sent at 10.4 leaves 0.4
    // towards the 30.
    elapedDelayTime -= interval;
    ++delayIndex;
}

void WebManager::SaveToLocalstroage() {
    Save(engine::SaveStore::Default());
}

void WebManager::Save(engine::SaveStore& store) {
    // Reports made before the boot sequence restores the stored ones must not overwrite them.
    if (!_loaded) LoadFromLocalstroage();
    // All or nothing: a kill leaves the store as it was before this frame's changes.
    engine::SaveStore::Transaction transaction(store);
    bool saved = true;
    const std::uint64_t lastRow = _lastRow;
    for (const Message& message : _rowsToWrite) {
        // A message that has a row already is rewritten in place, for instance to store a newly
        // drawn key. New ones get rising numbers, so key order stays the order in which rows were
        // first written.
        if (message->storedRow == 0) message->storedRow = ++_lastRow;
        nlohmann::ordered_json name = TypeNameOf(message->request);
        // storedEntry is JSON text already and is put in as it stands. After a failed write the
        // rest are not tried, but the loop still hands out numbers, which the end of this method
        // takes back.
        saved = saved &&
                store.SaveString(RowKey(message->storedRow), "{\"type\":" + engine::JsonText::Dump(name) +
                                                                 ",\"entry\":" + message->storedEntry + "}");
    }
    // No row is both written and deleted here, because Unstore calls off the pending write when it
    // queues the deletion.
    for (std::uint64_t row : _rowsToDelete) {
        if (saved) store.DeleteKey(RowKey(row));
    }
    // Done in the transaction that writes their reports as rows, so a report is neither lost
    // between the two forms nor kept in both.
    if (_oldListsToDelete && saved) {
        store.DeleteKey(kMessageListKey);
        store.DeleteKey(kMessageTypeListKey);
    }
    if (saved && transaction.Commit()) {
        // The queues are emptied only after the commit; a failed save leaves them for the next
        // one.
        _rowsToWrite.clear();
        _rowsToDelete.clear();
        _oldListsToDelete = false;
        return;
    }
    // Nothing landed: the rows numbered now get their numbers again at the next write.
    for (const Message& message : _rowsToWrite) {
        // Only numbers given out in this call are above lastRow. With lastRow 7, new rows 8 and 9
        // go back to 0, while a rewritten row 5 keeps its number.
        if (message->storedRow > lastRow) message->storedRow = 0;
    }
    _lastRow = lastRow;
    engine::Log::ErrorHere(engine::LogName::Method, "the undelivered reports were not saved");
}

// Counts without restoring anything: rows by key and an old list by its entries, including those
// that loading would skip. An old list that does not parse adds nothing.
std::size_t WebManager::StoredReportCount(engine::SaveStore& store) {
    std::size_t count = store.KeysWithPrefix(kStoredRowPrefix).size();
    if (store.HasKey(kMessageListKey)) {
        const engine::JsonParseResult list = engine::JsonText::Parse(store.LoadString(kMessageListKey));
        if (list && list.value.is_array()) count += list.value.size();
    }
    return count;
}

void WebManager::LoadFromLocalstroage() {
    if (_loaded) return;
    _loaded = true;
    engine::SaveStore& store = engine::SaveStore::Default();
    // The reports made before the boot got here stay behind the stored ones (they are newer).
    std::vector<Message> madeEarlier;
    madeEarlier.swap(storedList);
    // An earlier version's lists, older than any row: moved into rows at the next write.
    const bool hasList = store.HasKey(kMessageListKey), hasTypes = store.HasKey(kMessageTypeListKey);
    if (hasList || hasTypes) {
        _oldListsToDelete = true;
        _storeDirty = true;
        // Entries and type names are needed together. With just one of the keys present nothing is
        // restored, and the leftover key is deleted at the next write.
        if (hasList && hasTypes) {
            bool rewrite = false;
            for (Message& message : ReadStoredReports(store.LoadString(kMessageListKey),
                                                      store.LoadString(kMessageTypeListKey), rewrite)) {
                // Queued before Restore, which calls the write off again if the report is a
                // duplicate. The rewrite flag does not matter here, since these reports are
                // written as rows anyway.
                _rowsToWrite.push_back(message);
                Restore(std::move(message));
            }
        }
    }
    LoadRows(store);
    for (Message& message : madeEarlier) storedList.push_back(std::move(message));
    if (storedList.size() > MaxStoredReports) DropOldest();
    // Restoring can itself leave work behind: duplicates and malformed rows to delete, new keys to
    // write.
    if (!_rowsToWrite.empty() || !_rowsToDelete.empty()) _storeDirty = true;
}

void WebManager::LoadRows(engine::SaveStore& store) {
    for (const std::string& key : store.KeysWithPrefix(kStoredRowPrefix)) {
        const std::optional<std::uint64_t> row = RowNumber(key);
        // Row 0 is refused because storedRow 0 means that a message has no row.
        if (!row || *row == 0) {
            engine::Log::WarningHere(engine::LogName::Method, "{0}--->{1}", "skipped a malformed row", key);
            // Deleted at once, because _rowsToDelete holds numbers and this key has no usable one.
            store.DeleteKey(key);
            continue;
        }
        // Counted before the content is checked, so the number of a malformed row is not given out
        // again. Save deletes after it writes, and would remove a new report that had taken the
        // same number.
        _lastRow = std::max(_lastRow, *row);
        // The row is read as a list of one, through the same checks as the old lists.
        const engine::JsonParseResult value = engine::JsonText::Parse(store.LoadString(key));
        bool rewrite = false;
        std::vector<Message> messages;
        if (value && value.value.is_object() && value.value.contains("entry") &&
            value.value.contains("type")) {
            messages = ReadStoredReports(
                engine::JsonText::Dump(nlohmann::ordered_json::array({value.value["entry"]})),
                engine::JsonText::Dump(nlohmann::ordered_json::array({value.value["type"]})), rewrite);
        }
        if (messages.empty()) {
            engine::Log::WarningHere(engine::LogName::Method, "{0}--->{1}", "skipped a malformed row", key);
            _rowsToDelete.push_back(*row);
            continue;
        }
        Message message = std::move(messages.front());
        message->storedRow = *row;
        if (rewrite) _rowsToWrite.push_back(message);  // a key drawn now: kept from now on
        Restore(std::move(message));
    }
}

void WebManager::Restore(Message message) {
    if (std::any_of(storedList.begin(), storedList.end(),
                    [&](const Message& m) { return m->idempotencyKey == message->idempotencyKey; })) {
        Unstore(message);  // restored already: a second copy of the same report
        return;
    }
    // Restored reports go to delayList, and also to retryList while it has room. Refill brings the
    // others over as places become free.
    if (retryList.size() < static_cast<std::size_t>(MaxRequestCount)) retryList.push_back(message);
    delayList.push_back(message);
    storedList.push_back(std::move(message));
}

// Pairs the two lists by position and skips entries it cannot use, keeping the rest. It sets
// rewrite when the result differs from what is stored but never clears it, so the caller passes in
// false.
std::vector<WebManager::Message> WebManager::ReadStoredReports(const std::string& messageList,
                                                               const std::string& typeNameList,
                                                               bool& rewrite) {
    std::vector<Message> restored;
    const engine::JsonParseResult messages = engine::JsonText::Parse(messageList);
    const engine::JsonParseResult typeNames = engine::JsonText::Parse(typeNameList);
    if (!messages || !typeNames || !messages.value.is_array() || !typeNames.value.is_array()) {
        engine::Log::WarningHere(engine::LogName::Method, "stored message lists are not JSON arrays");
        return restored;
    }
    if (messages.value.size() != typeNames.value.size())
        engine::Log::WarningHere(engine::LogName::Method, "stored message lists differ in length");
    // The shorter list decides: five entries with three type names give three reports at most.
    const std::size_t count = std::min(messages.value.size(), typeNames.value.size());
    for (std::size_t i = 0; i < count; ++i) {
        const nlohmann::ordered_json& entry = messages.value[i];
        const nlohmann::ordered_json& typeName = typeNames.value[i];
        if (!entry.is_object() || !typeName.is_string()) {
            engine::Log::WarningHere(engine::LogName::Method, "{0}--->{1}", "skipped a malformed entry", i);
            rewrite = true;
            continue;
        }
        // A missing member or one of the wrong type gives an empty string, where a plain get would
        // throw; flag gives false in the same way.
        const auto text = [&](const char* key) {
            return entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>()
                                                                 : std::string();
        };
        const auto flag = [&](const char* key) {
            return entry.contains(key) && entry[key].is_boolean() && entry[key].get<bool>();
        };
        std::string key = text(kIdempotencyMember);
        if (!Utils::IsIdempotencyKey(key)) {
            key = Utils::NewIdempotencyKey();  // a list from an older version
            rewrite = true;
        }
        RequestStruct request;
        const std::string name = typeName.get<std::string>();
        if (!name.empty()) {
            request.data =
                engine::JsonRecords::ReadByName(name, entry.value("data", nlohmann::ordered_json()));
            // An entry kept with empty data would later be sent as the version-only record, so it
            // is skipped instead.
            if (!request.data.has_value()) {
                engine::Log::WarningHere(engine::LogName::Method, "{0}--->{1}", "unknown record type", name);
                rewrite = true;
                continue;
            }
        }
        request.url = text("url");
        request.api = text("api");
        // Anything but the integer 1 is read as POST, a missing or non-integer member included.
        request.hType = entry.contains("hType") && entry["hType"].is_number_integer() &&
                                entry["hType"].get<std::int32_t>() == static_cast<std::int32_t>(HttpType::GET)
                            ? HttpType::GET
                            : HttpType::POST;
        request.unbase64 = flag("unbase64");
        request.isByte = flag("isByte");
        auto message = std::make_shared<WebMessageStruct>();
        message->request = std::move(request);
        message->idempotencyKey = std::move(key);
        // Made anew from what was read, so that it contains a key drawn above and is ready for
        // Save.
        message->storedEntry = StoredEntry(message->request, message->idempotencyKey);
        restored.push_back(std::move(message));
    }
    return restored;
}

}  // namespace Quorva
