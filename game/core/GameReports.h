#pragma once
// Where the game core's analytics reports go ("UserInfo", "Win", "Fail", ...). Every report is
// written to the debug log; when a sink is installed (the platform manager's ReportEvent, which
// sends it to the backend and to the host SDK) it is handed on as well.
//
// `ext` is the report's extension: a text ("Level_1_Win") or a record written as JSON.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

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
