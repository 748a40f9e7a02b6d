#pragma once
// The backend's events page (GET / and /events): the newest reports with their time, event,
// user, status and signature verdict, filters by event and user, counts per event for the
// last hour and day, and the latest refused requests. The page is rendered once on the server
// (every value HTML-escaped: reports are outside input) and then refreshes itself every two
// seconds from /events.json (inserted as text, never as markup). No external assets.
#include "server/ReportStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

// A request the checks refused: kept in memory only (a short list), never in the store.
struct RecentRefusal {
    int64_t atMs = 0;
    uint32_t code = 0;
    std::string reason;
};

struct EventsView {
    std::string eventFilter;
    std::string userFilter;
    int64_t nowMs = 0;
    std::vector<StoredReport> reports;  // newest first
    std::vector<std::pair<std::string, int64_t>> lastHour;
    std::vector<std::pair<std::string, int64_t>> lastDay;
    std::vector<RecentRefusal> refusals;  // newest first
};

class EventsPage {
  public:
    static constexpr size_t kRows = 200;

    static std::string Html(const EventsView& view);
    static std::string Json(const EventsView& view);

    static std::string Escape(std::string_view text);
    // "2026-12-25 14:03:07" (UTC).
    static std::string TimeText(int64_t unixMs);
    // The "status" member of a report's decoded params, or empty.
    static std::string StatusOf(const StoredReport& report);
};

}  // namespace backend
