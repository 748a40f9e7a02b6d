#pragma once
// Every singleton type that has been used, and the Runtimes their instances live in.
//
// A Runtime's teardown destroys the singletons' objects, which marks their types
// destroyed, so nothing can re-create them while the rest of the teardown runs. Once
// the Runtime has ended, every type whose instance is gone returns to the starting
// state, so the next Runtime of the process (the next test) creates fresh instances.
#include <vector>

namespace Quorva {

class SingletonRegistry {
  public:
    using Reset = void (*)();

    // Called once per singleton type, the first time the type is touched: its
    // ClearDestroy, and what to do once a Runtime has ended.
    static void Track(Reset clearDestroy, Reset afterRuntimeEnd);
    // Makes sure the current Runtime reports its end here (called as instances come to life).
    static void WatchCurrentRuntime();
    // ClearDestroy on every tracked type, in the order they were first used.
    static void ClearDestroyAll();

  private:
    struct Type {
        Reset clearDestroy;
        Reset afterRuntimeEnd;
    };
    static std::vector<Type>& Types();
    static void RuntimeEnded();
};

}  // namespace Quorva
