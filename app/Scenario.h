#pragma once
// The headless run report for the command line (`globbit --scenario`): plays the scripted run
// with the given seed and prints its report on stdout; the run is recorded into the data
// folder's replays/ (`globbit --replay FILE` plays it back) and the file named on stderr. Returns the process
// exit code (0 when the run was assembled and played, 1 otherwise).
#include <cstdint>
#include <string>

// `chapter` as the player counts them (0: the saved one); `dataDir` empty: a fresh install;
// `daily`: the day's run, as the hall's daily button starts it.
int RunScenarioCommand(std::uint64_t seed, float seconds, float frameSeconds, std::int32_t chapter,
                       const std::string& dataDir, bool daily = false);
