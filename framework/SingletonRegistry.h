#pragma once
// Every singleton type that has been used, so that a test (or a fresh Runtime) can
// return all of them to the starting state at once. A Runtime's teardown destroys
// the singletons' objects, which marks their types destroyed; the next Runtime in
// the same process calls ClearDestroyAll before it reads any Instance.
#include <vector>

namespace Quorva {

class SingletonRegistry {
  public:
    using Reset = void (*)();

    // Called once per singleton type, the first time the type is touched.
    static void Track(Reset clearDestroy);
    // ClearDestroy on every tracked type, in the order they were first used.
    static void ClearDestroyAll();

  private:
    static std::vector<Reset>& Resets();
};

}  // namespace Quorva
