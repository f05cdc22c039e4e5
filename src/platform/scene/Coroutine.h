#pragma once
// Timed sequences: C++20 coroutines that wait for game-time seconds, the next frame or the end
// of the frame.
//
//   Task GoToMain::Sequence() {
//       co_await Wait::Seconds(2);
//       co_await Wait::NextFrame();
//   }
//   StartCoroutine(Sequence());
//
// A Task may await another Task; the inner one runs to completion first.
#include <coroutine>
#include <exception>
#include <utility>

namespace tb {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Task {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;                        // game time, for Seconds
        long long frame = 0;                        // frame of the wait, for NextFrame
        std::coroutine_handle<promise_type> child;  // the awaited inner task
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (m_handle) m_handle.destroy();
    }

    Handle Release() { return std::exchange(m_handle, {}); }
    bool valid() const { return static_cast<bool>(m_handle); }

    // Awaiting a task runs it inside the awaiting one.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle awaiting) noexcept;
    void await_resume();

private:
    Handle m_handle;
};

namespace Wait {

struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace Wait

}  // namespace tb
