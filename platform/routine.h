#pragma once
// Timed routines: C++20 coroutines owned by a component. A routine waits seconds of game
// time, seconds of real time, one frame, or until a condition holds:
//
//   eng::Routine Storage::SendObject(int k) {
//       co_await eng::WaitSeconds(k * 0.1f);
//       ...
//   }
//   StartRoutine(SendObject(3));   // the first step runs inside this call
//
// Frames come from a pool, so starting a routine in steady play allocates nothing.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace eng {

struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, Until } kind = Kind::None;
    double until = 0;
    bool (*condition)(void*) = nullptr;
    void* context = nullptr;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(std::size_t size);
        static void operator delete(void* ptr, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started routine; stays safe to stop after the routine ended.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: none
    explicit operator bool() const { return generation != 0; }
    void Reset() { generation = 0; }
};

// Current clocks, read by the awaitables when a routine suspends.
double RoutineGameTime();
double RoutineRealTime();

// Constructors, not aggregates: clang 14 (the fuzz build) has no parenthesised aggregate init.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::GameTime, RoutineGameTime() + seconds};
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::RealTime, RoutineRealTime() + seconds};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {RoutineWait::Kind::Frame}; }
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after updates) at which `condition()` is true.
template <class F>
struct WaitUntil {
    F condition;
    explicit WaitUntil(F f) : condition(static_cast<F&&>(f)) {}
    bool await_ready() { return condition(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = {RoutineWait::Kind::Until, 0, [](void* c) { return (*static_cast<F*>(c))(); }, &condition};
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
