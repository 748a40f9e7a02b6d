/*
 * Logs each report as text, then hands it to one replaceable sink shared by the whole program.
 */
#include "game/core/GameReports.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

GameReports::Sink& GameReports::CurrentSink() {
    static Sink sink;
    return sink;
}

void GameReports::Report(const std::string& eventName, const std::string& param,
                         const nlohmann::ordered_json& ext) {
    // dump() would put quotes round a plain text, so a string is taken as it is.
    const std::string extText = ext.is_string() ? ext.get<std::string>() : ext.dump();
    engine::Log::Debug("{0}--->{1}--->{2}--->{3}", "ReportEvent", eventName, param, extText);
    if (Sink& sink = CurrentSink()) sink(eventName, param, ext);
}

void GameReports::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

bool GameReports::HasSink() {
    return static_cast<bool>(CurrentSink());
}
