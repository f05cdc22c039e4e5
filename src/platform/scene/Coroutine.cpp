/*
 * Records in a coroutine's promise what it is waiting for, so a scheduler can read it there and
 * resume the coroutine later. Awaiting a Task links the two promises as parent and child.
 */
#include "platform/scene/Coroutine.h"

#include "platform/time/Time.h"

namespace tb {

void Task::await_suspend(Handle awaiting) noexcept {
    // The scheduler resumes the innermost task; this one now belongs to the awaiting task.
    Handle child = m_handle;
    awaiting.promise().child = child;
    awaiting.promise().wait = WaitKind::None;
    child.promise().parent = awaiting;
    child.promise().wait = WaitKind::None;
}

void Task::await_resume() {
    // Taking the handle leaves the Task empty, so its destructor cannot destroy the coroutine
    // again.
    Handle child = std::exchange(m_handle, {});
    if (!child) return;
    // Copied out first, because destroy() frees the promise that holds it.
    std::exception_ptr error = child.promise().error;
    child.destroy();
    if (error) std::rethrow_exception(error);
}

namespace Wait {

void Seconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    // Seconds(2) awaited at game time 10 stores 12.
    h.promise().resumeAt = Time::time() + seconds;
    h.promise().frame = Time::frameCount();
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().frame = Time::frameCount();
}

void EndOfFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = WaitKind::EndOfFrame;
    h.promise().frame = Time::frameCount();
}

}  // namespace Wait
}  // namespace tb
