#pragma once
// What a program session did, in text a replay must reproduce byte for byte: one line when a
// run starts (frame, chapter, hero) and one when it ends (frame, ending, progress seconds,
// kills, level, wallet, where the hero stood), and a last line with the session's length.
// Also the state check a recording stores every few frames: a hash of the next number the
// random source would give, the kill count, the progress clock, the number of live enemies and
// the hero's position, so a replay that drifts is caught at the frame it drifts.
//
// Made once the scene is built (it listens to the game manager's run callbacks).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SessionReport {
  public:
    SessionReport();
    ~SessionReport();
    SessionReport(const SessionReport&) = delete;
    SessionReport& operator=(const SessionReport&) = delete;

    // Called once per frame, after the frame (the runs' lines name the frame they happened in).
    void EndFrame() { ++_state->frame; }
    std::int64_t Frames() const { return _state->frame; }

    // The lines so far, and the closing line (frames played, game seconds).
    const std::vector<std::string>& Lines() const { return _state->lines; }
    std::vector<std::string> Finish() const;

    static std::uint64_t StateCheck();

  private:
    struct State {
        std::int64_t frame = 0;
        std::int32_t runs = 0;
        std::vector<std::string> lines;
    };
    // Shared with the callbacks, which may outlive this object inside the game manager's lists.
    std::shared_ptr<State> _state = std::make_shared<State>();
};
