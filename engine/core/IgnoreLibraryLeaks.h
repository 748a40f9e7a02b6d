#pragma once
// Allocations made while one of these is alive are not reported by LeakSanitizer.
// Used only around calls into system libraries (SDL's video, audio and D-Bus set-up,
// the GL driver) that keep memory until the process exits; our own code is never
// wrapped. Without a sanitizer build it compiles to nothing.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

class IgnoreLibraryLeaks {
  public:
#if defined(__SANITIZE_ADDRESS__)
    IgnoreLibraryLeaks() {
        __lsan_disable();
    }
    ~IgnoreLibraryLeaks() {
        __lsan_enable();
    }
#else
    // User-provided so that a scope guard of this type never reads as an unused variable.
    IgnoreLibraryLeaks() {}
    ~IgnoreLibraryLeaks() {}
#endif
    IgnoreLibraryLeaks(const IgnoreLibraryLeaks&) = delete;
    IgnoreLibraryLeaks& operator=(const IgnoreLibraryLeaks&) = delete;
};

}  // namespace engine
