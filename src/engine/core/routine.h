// Routines: resumable timed sequences written as C++20 coroutines.
//
//   Routine blink(Image& img) {
//       img.hide();
//       co_await seconds(0.5f);   // game time: frozen while the time scale is 0
//       img.show();
//       co_await nextFrame();
//       co_await until([&] { return ready; });
//   }
//   component.startRoutine(blink(img));
//
// A routine belongs to the component that started it and runs on the main thread, after the frame's
// timed calls. It never resumes once its component is destroyed, stopped, or its object deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, Until } kind = Kind::None;
    float seconds = 0.0f;             // Seconds: the delay as requested
    double dueTime = 0.0;             // Seconds: absolute game time, set by the scheduler
    bool scheduled = false;           // dueTime or frame has been filled in
    std::uint64_t frame = 0;          // NextFrame: resume at or after this frame
    std::function<bool()> predicate;  // Until
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();  // logged; the routine ends
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine frame to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine so it can be stopped; 0 is "none".
using RoutineHandle = std::uint64_t;

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `t` seconds of game time.
inline detail::WaitAwaiter seconds(float t) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    w.seconds = t;
    return {std::move(w)};
}
// Waits until the next frame's routine step.
inline detail::WaitAwaiter nextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    return {std::move(w)};
}
// Waits until `predicate` is true, tested once per frame.
inline detail::WaitAwaiter until(std::function<bool()> predicate) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

}  // namespace engine
