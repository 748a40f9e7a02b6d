/*
 * Renders one EventsView in two forms, a complete HTML page and a JSON document, from the same
 * reports, counts and refusals. Html writes the first state of the tables and embeds the script,
 * which later replaces each table body with rows built from what Json returns. The two sides are
 * tied together by element ids, column order and JSON member names, so a change to one needs the
 * same change in the other. The functions keep no state between calls: what they show comes from
 * the view passed in.
 */
#include "server/EventsPage.h"

#include "server/RequestCheck.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace backend {

namespace {
// Stored reports all passed the sign check (refused ones are never stored).
constexpr const char* kVerdictOk = "signed";

// The classes num, ok and bad are set both by the C++ code that writes rows and by the script's
// fill calls, so renaming one here means changing both places.
constexpr const char* kStyle = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 1.5em; color: #222; background: #fafafa; }
h1 { font-size: 1.4em; margin: 0 0 .6em; }
h2 { font-size: 1.1em; margin: 1.2em 0 .4em; }
form { margin-bottom: 1em; }
input { font: inherit; padding: .2em .4em; margin-right: .6em; }
table { border-collapse: collapse; background: #fff; }
th, td { border: 1px solid #ddd; padding: .25em .6em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.num { text-align: right; }
.counts { display: flex; gap: 2em; flex-wrap: wrap; }
.ok { color: #176f2c; }
.bad { color: #a11; }
#updated { color: #777; font-size: .9em; }
)";

// Rebuilds the tables from /events.json with the page's own filters; values go in as text.
constexpr const char* kScript = R"(
function cell(row, text, cls) {
  const td = document.createElement('td');
  td.textContent = text;
  if (cls) td.className = cls;
  row.appendChild(td);
}
function fill(id, rows, cells) {
  const body = document.getElementById(id);
  const fresh = document.createElement('tbody');
  fresh.id = id;
  for (const item of rows) {
    const row = document.createElement('tr');
    for (const [text, cls] of cells(item)) cell(row, text, cls);
    fresh.appendChild(row);
  }
  body.replaceWith(fresh);
}
async function refresh() {
  try {
    const answer = await fetch('/events.json' + window.location.search, {cache: 'no-store'});
    if (!answer.ok) return;
    const data = await answer.json();
    fill('reports', data.reports, r => [[r.time], [r.event], [r.user], [r.status], [r.verdict, 'ok']]);
    fill('hour', data.hour, c => [[c[0]], [String(c[1]), 'num']]);
    fill('day', data.day, c => [[c[0]], [String(c[1]), 'num']]);
    fill('refusals', data.refusals, r => [[r.time], [String(r.code), 'num'], [r.reason, 'bad']]);
    document.getElementById('updated').textContent = 'updated ' + new Date().toLocaleTimeString();
  } catch (e) { /* the backend may be restarting: try again at the next tick */ }
}
setInterval(refresh, 2000);
)";

// Rows for the body of one count table, in the column order the script uses when it rebuilds them:
// event, then the count with class num.
std::string CountRows(const std::vector<std::pair<std::string, int64_t>>& counts) {
    std::string rows;
    for (const auto& [event, count] : counts) {
        rows += "<tr><td>" + EventsPage::Escape(event) + "</td><td class=\"num\">" + std::to_string(count) +
                "</td></tr>\n";
    }
    return rows;
}

// Each pair becomes a two-element array such as ["start", 12], which the script reads as c[0] and
// c[1]. Starting from array() makes an empty list come out as [] and not null, which the script
// could not loop over.
nlohmann::json CountJson(const std::vector<std::pair<std::string, int64_t>>& counts) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [event, count] : counts) list.push_back({event, count});
    return list;
}
}  // namespace

// Covers element text and quoted attribute values alike, so one function serves the table cells
// and the filter inputs. Each input character is replaced in a single pass, so '<' becomes "&lt;"
// and its '&' is not escaped a second time.
std::string EventsPage::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string EventsPage::TimeText(int64_t unixMs) {
    // Whole seconds only: 1500 ms becomes 1 and prints as 1970-01-01 00:00:01.
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    // Fails when the year does not fit in a tm, which leaves the time cell empty. The result goes
    // into a local tm, so concurrent page requests do not share gmtime's static buffer.
    if (gmtime_r(&seconds, &utc) == nullptr) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::string EventsPage::StatusOf(const StoredReport& report) {
    const nlohmann::json params = RequestCheck::ParseBounded(report.params);
    if (!params.is_object()) return {};
    const auto status = params.find("status");
    // A missing status and one that is not a string both give empty text. Without the type check
    // get would throw on a number, and one odd report would fail the whole page.
    return status != params.end() && status->is_string() ? status->get<std::string>() : std::string();
}

std::string EventsPage::Html(const EventsView& view) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>globbit-backend: events</title><style>";
    html += kStyle;
    // The current filters go back into the inputs. Submitting the form puts them into the page's
    // query string, which the script passes on to /events.json, so a refresh keeps the same
    // filter.
    html +=
        "</style></head><body>\n<h1>Latest reports</h1>\n"
        "<form method=\"get\" action=\"/events\">"
        "<label>Event <input name=\"event\" id=\"event\" value=\"" +
        Escape(view.eventFilter) + "\"></label><label>User <input name=\"user\" id=\"user\" value=\"" +
        Escape(view.userFilter) +
        "\"></label><button type=\"submit\">Filter</button> <a href=\"/events\">all</a> "
        "<span id=\"updated\"></span></form>\n";
    // The ids hour and day are what the script's fill looks up. If one were missing, fill would
    // throw, and the tables after it in that refresh would keep their old rows.
    html +=
        "<div class=\"counts\"><div><h2>Last hour</h2><table><thead><tr><th>Event</th><th>Reports</th></tr>"
        "</thead><tbody id=\"hour\">" +
        CountRows(view.lastHour) +
        "</tbody></table></div><div><h2>Last day</h2><table><thead><tr><th>Event</th><th>Reports</th></tr>"
        "</thead><tbody id=\"day\">" +
        CountRows(view.lastDay) + "</tbody></table></div></div>\n";
    html +=
        "<h2>Reports</h2><table><thead><tr><th>Time (UTC)</th><th>Event</th><th>User</th><th>Status</th>"
        "<th>Signature</th></tr></thead><tbody id=\"reports\">\n";
    // Event, user and status come from the report and are escaped; the formatted time and the
    // constant verdict hold no markup characters and go in as they are.
    for (const StoredReport& report : view.reports) {
        html += "<tr><td>" + TimeText(report.arrivedAtMs) + "</td><td>" + Escape(report.event) + "</td><td>" +
                Escape(report.user) + "</td><td>" + Escape(StatusOf(report)) + "</td><td class=\"ok\">" +
                kVerdictOk + "</td></tr>\n";
    }
    html +=
        "</tbody></table>\n<h2>Refused requests (not stored)</h2><table><thead><tr><th>Time (UTC)</th>"
        "<th>Code</th><th>Reason</th></tr></thead><tbody id=\"refusals\">\n";
    for (const RecentRefusal& refusal : view.refusals) {
        html += "<tr><td>" + TimeText(refusal.atMs) + "</td><td class=\"num\">" +
                std::to_string(refusal.code) + "</td><td class=\"bad\">" + Escape(refusal.reason) +
                "</td></tr>\n";
    }
    html += "</tbody></table>\n<script>";
    // Inserted as raw script text, so kScript must not contain a closing script tag, which would
    // end the element early.
    html += kScript;
    html += "</script>\n</body></html>\n";
    return html;
}

std::string EventsPage::Json(const EventsView& view) {
    nlohmann::json root;
    // Set before the loop so that a view without reports still yields an empty array for the
    // script to iterate.
    root["reports"] = nlohmann::json::array();
    for (const StoredReport& report : view.reports) {
        // A list whose items are all pairs starting with a string becomes a JSON object, so each
        // report is read by member name, as in r.time.
        root["reports"].push_back({{"time", TimeText(report.arrivedAtMs)},
                                   {"event", report.event},
                                   {"user", report.user},
                                   {"status", StatusOf(report)},
                                   {"verdict", kVerdictOk}});
    }
    root["hour"] = CountJson(view.lastHour);
    root["day"] = CountJson(view.lastDay);
    root["refusals"] = nlohmann::json::array();
    for (const RecentRefusal& refusal : view.refusals) {
        // The time is sent as finished UTC text, so a refreshed row reads the same as one from
        // Html; the code stays a number, which the script turns into text.
        root["refusals"].push_back(
            {{"time", TimeText(refusal.atMs)}, {"code", refusal.code}, {"reason", refusal.reason}});
    }
    // Reports may hold any bytes: invalid UTF-8 is replaced rather than failing the answer.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace backend
