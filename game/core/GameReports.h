#pragma once
// Where the game core's analytics reports go ("UserInfo", "Win", "Fail", ...): every report is
// written to the debug log and handed to the sink, which the scene assembly points at the
// platform manager's ReportEvent (to the backend and to the host SDK). Without a sink the log
// line is all (tests install their own sink to see the reports).
//
// `ext` is the report's extension: a text ("Level_1_Win") or a record written as JSON.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class GameReports {
  public:
    using Sink = std::function<void(const std::string& eventName, const std::string& param,
                                    const nlohmann::ordered_json& ext)>;

    static void Report(const std::string& eventName, const std::string& param,
                       const nlohmann::ordered_json& ext);
    // Null removes the sink.
    static void SetSink(Sink sink);
    static bool HasSink();

  private:
    static Sink& CurrentSink();
};
