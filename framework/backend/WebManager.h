#pragma once
// Signed requests to the backend, with retries and delayed delivery of analytics reports.
//
// A request goes out at once and waits in `retryList` until an answer arrives. A failed attempt
// (no connection, HTTP error status, answer not taken in, and an answer that does not show the
// request was taken: not Base64, not an envelope, an envelope with a server-side resultCode) is
// sent again by a scan every second, at most three attempts in all, each more than 5 s after
// the last and never while an earlier attempt of the same message is still under way. A report
// (a request without callbacks) that fails all three moves to `delayList`, sent in batches of
// five after 30, 300, 600 and 1800 s and fed back into the retry list whenever another message
// finishes. A request with callbacks is dropped after its third failure.
//
// Durability: every report is written to the save store, one row per report ("MSGROW:" and a
// number that grows with each report, so the rows read back oldest first), before its first
// attempt, which goes out at the end of the frame's updates (one transaction per frame for all
// the reports it made and finished: a new report is one insert, a delivered one one delete,
// whatever the number waiting). It leaves the store only when the backend accepted it
// (resultCode 200) or refused it for good (see WebAnswer::IsFinalRefusal). So a report waiting
// for its next attempt survives an exit or a crash, and the next start (LoadFromLocalstroage)
// sends it again. At most MaxStoredReports are kept; beyond that the oldest are dropped, as the
// mobile analytics kits do. Saves of earlier versions hold the whole list under "MSGLIST" and
// "MSGDATACLASSLIST": those are read once and moved into rows, in the transaction that deletes them.
//
// Repeats: each message draws an idempotency key once and sends it with every attempt in the
// "Idempotency-Key" header (kept with the stored report across restarts). An attempt that timed
// out may still have been stored by the backend; the key lets it drop the second copy.
//
// Both schedules run on unscaled time (Update), so they go on while the game is paused.
//
// Transfers run on the engine's HttpClient (libcurl multi, polled once per frame on the main
// thread). SetHttpClient points the manager at the client the frame loop polls; without one it
// makes its own and polls it from Update.
#include <any>
#include <array>
#include <chrono>
#include <cstddef>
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
class SaveStore;
struct HttpResponse;
}  // namespace engine

namespace Quorva {

class WebManager : public MonoSingleton<WebManager> {
  public:
    using Message = std::shared_ptr<WebMessageStruct>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The lists of earlier versions, read once and moved into rows.
    static constexpr const char* kMessageListKey = "MSGLIST";
    static constexpr const char* kMessageTypeListKey = "MSGDATACLASSLIST";
    // One row per stored report: this prefix and a 20-digit number, the report's entry and
    // record type name as {"type": name, "entry": entry}.
    static constexpr const char* kStoredRowPrefix = "MSGROW:";
    static constexpr float HttpTimeout = 20.0f;
    static constexpr std::int32_t RetryTimes = 2;
    static constexpr std::int32_t RetryDelayTime = 5;
    static constexpr std::int32_t MaxRequestCount = 5;
    static constexpr float fLoop1Second = 1.0f;
    static constexpr std::array<float, 4> DelayTimes = {30.0f, 300.0f, 600.0f, 1800.0f};
    // Undelivered reports kept in the store; the oldest go first beyond this.
    static constexpr std::size_t MaxStoredReports = 1000;
    static constexpr const char* kIdempotencyHeader = "Idempotency-Key";
    static constexpr const char* kIdempotencyMember = "idempotencyKey";  // in a stored entry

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
    // Every undelivered report, oldest first: what "MSGLIST" holds.
    std::vector<Message> storedList;
    std::int32_t delayIndex = 0;
    bool isDelayLooping = false;
    // Unscaled seconds; double, since 90,000 float additions of 0.02 drift by a second.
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

    // Restores the stored reports, once (the first store write does it too, so that reports
    // made before the boot sequence gets here are added to the stored ones, not put in their place).
    void LoadFromLocalstroage();
    // The messages of a stored "MSGLIST" / "MSGDATACLASSLIST" pair (malformed entries skipped and
    // logged); `rewrite` is set when the lists should be written back (skips, keys drawn).
    static std::vector<Message> ReadStoredReports(const std::string& messageList,
                                                  const std::string& typeNameList, bool& rewrite);
    // Writes what changed in `storedList` since the last write (new rows, deleted rows, and
    // the old lists once moved) in one transaction.
    void SaveToLocalstroage();
    // The reports the store holds (rows and old lists), for tools and tests.
    static std::size_t StoredReportCount(engine::SaveStore& store);

    // Wall clock for signatures, envelopes and retry spacing (tests step it by hand).
    void SetClock(Clock clock) { _clock = std::move(clock); }

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // One frame of `unscaledSeconds` for the two schedules (Update passes the engine's).
    void Advance(float unscaledSeconds);

  protected:
    void OnInit() override;

  private:
    engine::HttpClient& Client();
    std::uint64_t UnixSeconds(bool rounded) const;
    void StartPost(const Message& webMsg);
    void StartGet(const Message& webMsg);
    void HandleAnswer(const Message& webMsg, const engine::HttpResponse& response);
    void HandleFailure(const Message& webMsg, const engine::HttpResponse& response);
    void AttemptFailed(const Message& webMsg, const std::string& trouble, const std::string& errorText);
    void Keep(const Message& webMsg);
    // Writes the store if it changed, then sends the reports made since the last flush.
    void Flush();
    void Save(engine::SaveStore& store);
    void LoadRows(engine::SaveStore& store);
    // A stored report back in the lists (not when its key is there already).
    void Restore(Message message);
    // Out of the store at the next write (a row written) or never written at all.
    void Unstore(const Message& webMsg);
    void DropOldest();
    // The console hears once that the backend went away (or misbehaves) and once that it is
    // back, not at every attempt; each attempt's line is a debug line.
    void NoteTrouble(const std::string& trouble, const std::string& url);
    void NoteAnswered();
    void Finish(const Message& webMsg);
    void Refill();
    void RetryScan();
    void DelaySchedule(float stepTime);
    static void Call(const Message& webMsg, NetworkState state, const std::string& text);

    static inline engine::HttpClient* sClient = nullptr;
    std::unique_ptr<engine::HttpClient> _ownClient;
    Clock _clock;
    std::vector<Message> _scanScratch;  // reused by the scans
    std::string _backendTrouble;        // empty while the backend answers
    std::size_t _droppedReports = 0;
    std::vector<Message> _unsent;  // reports made, stored at the next flush, then sent
    bool _storeDirty = false;
    bool _loaded = false;  // the stored reports are in the lists
    // The changes the next write makes: rows to write (new, or rewritten in place) and to delete.
    std::vector<Message> _rowsToWrite;
    std::vector<std::uint64_t> _rowsToDelete;
    std::uint64_t _lastRow = 0;  // the highest row number in the store
    bool _oldListsToDelete = false;
};

}  // namespace Quorva
