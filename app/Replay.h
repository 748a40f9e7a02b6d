#pragma once
// `globbit --replay FILE`: plays a recorded session (see game/core/ReplayFile.h) from launch,
// headless or in a window, in a throw-away data folder holding the recorded stores, prints the
// session report and says whether it matches the recording. A replay from another build or
// other data files says so first.
//
// Exit codes: 0 the report matches, 4 it differs (or the replay drifted), 2 the file cannot be
// read, 1 no window.
#include <atomic>
#include <string>

#include "app/DesktopMode.h"

int RunReplayCommand(const std::string& file, bool window, const DesktopOptions& desktopOptions,
                     const std::atomic<bool>& stop);
