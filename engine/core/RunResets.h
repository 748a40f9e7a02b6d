#pragma once
// Program-wide values a fresh run must start from again when several runs share one process
// (the scripted scenario, the replay player, the tests): counters and remembered times kept in
// statics. Each owner registers its reset once, beside the value, with a Registrar at file
// scope; a driver calls ResetAll before each run instead of knowing every such value.
//
// Main thread only. Resets run in registration order (the order of static start-up, so they
// must not depend on each other).
#include <functional>
#include <string>
#include <vector>

namespace engine {

class RunResets {
  public:
    struct Registrar {
        Registrar(std::string name, std::function<void()> reset);
    };

    static void ResetAll();
    // The names registered, in order (tests).
    static std::vector<std::string> Names();
};

}  // namespace engine
