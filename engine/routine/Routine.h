#pragma once
// A timed routine: a C++20 coroutine that a component starts and the engine resumes.
//     engine::Routine Blink() {
//         for (int i = 0; i < 3; ++i) {
//             SetVisible(!Visible());
//             co_await engine::WaitForSeconds{0.1f};
//         }
//     }
//     StartCoroutine(Blink());
// Make routines member functions (or free functions taking what they need by value):
// a lambda's captures die with the lambda object, not with the routine.
// co_await another Routine to run it as a sub-step and continue when it ends.
// Frames come from a small free list, so starting routines in play does not allocate
// once warmed up.
#include <coroutine>
#include <cstddef>

namespace engine {

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle finished) noexcept {
                auto next = finished.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Logged; the routine ends there.
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }
    Handle RawHandle() const { return _handle; }

    // Awaiting a routine runs it at once and continues the awaiting one when it ends.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        _handle.promise().continuation = awaiting;
        return _handle;
    }
    void await_resume() const noexcept {}

  private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

}  // namespace engine
