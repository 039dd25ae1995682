#pragma once
// Routines: resumable procedures that run on a behaviour, frame by frame.
//
//     engine::Routine Blink(Lamp* self) {
//         for (int i = 0; i < 3; ++i) {
//             self->on = !self->on;
//             co_await engine::WaitForSeconds(0.5f);   // scaled time
//         }
//         co_await Fade(self);                         // a nested routine: waits for it
//     }
//     RoutineHandle h = engine::StartRoutine(this, Blink(this));
//     engine::StopRoutine(this, h);                    // or StopAllRoutines(this)
//
// A routine runs at once, when started, until its first await; the frame
// loop resumes it as Scheduler.h describes. It can await a Wait, another
// Routine (started on the same owner; stopping the outer stops the inner),
// the handle of a running routine (until that one ends or is stopped), or a
// Task (a cancelled task stops the routine).
//
// A routine stops when stopped, when its owner's object is deactivated or the
// owner is destroyed; disabling the behaviour alone does not stop it. An
// exception escaping a routine is logged as an error with its text (naming
// the owner) and ends that routine only.
//
// Routine objects are move-only. One that is never started is simply dropped.
#include <coroutine>
#include <exception>
#include <utility>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"

namespace engine {

class Behaviour;

// Names a started routine; tests false when empty. Cheap to copy.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(FiberId id) : id_(id) {}
    // True while the routine has neither ended nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return static_cast<bool>(id_); }
    FiberId Id() const { return id_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    FiberId id_;
};

class Routine {
public:
    struct ChildAwaiter;
    struct HandleAwaiter;

    struct promise_type : detail::FiberPromise {
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        detail::TaskFinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        void OnFinal() noexcept {
            Scheduler* s = scheduler;
            FiberId id = fiber;
            std::exception_ptr e = error;
            s->Finish(id, e);  // destroys this promise
        }

        detail::StageAwaiter await_transform(Wait w) { return {std::move(w), this}; }
        ChildAwaiter await_transform(Routine&& r);
        HandleAwaiter await_transform(RoutineHandle h);
        template <typename T>
        detail::TaskAwaiter<T> await_transform(const Task<T>& t) {
            return {t.state_, this};
        }
    };

    struct ChildAwaiter {
        std::coroutine_handle<> child;
        promise_type* promise;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<>);
        void await_resume() const noexcept {}
    };
    struct HandleAwaiter {
        FiberId target;
        promise_type* promise;
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<>);
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})), started_(std::exchange(o.started_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Drop();
            h_ = std::exchange(o.h_, {});
            started_ = std::exchange(o.started_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Drop(); }

    // True for a routine made but not started yet.
    bool IsPending() const { return static_cast<bool>(h_); }
    // After StartRoutine(owner, routine) with this object: the running routine.
    RoutineHandle Started() const { return RoutineHandle(started_); }
    // Neither pending nor started: a null routine reference.
    bool IsNull() const { return !h_ && !started_; }

private:
    friend RoutineHandle StartRoutine(Behaviour* owner, Routine& routine);
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    void Drop() {
        if (h_) h_.destroy();
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
    FiberId started_;
};

// Starts `routine` on `owner` and runs it until its first await. An absent
// owner, or one whose object is inactive, starts nothing and logs an error.
// The lvalue form keeps in `routine` a reference to what it started, so that
// StopRoutine(owner, routine) can stop it later.
RoutineHandle StartRoutine(Behaviour* owner, Routine& routine);
RoutineHandle StartRoutine(Behaviour* owner, Routine&& routine);

// Stops one routine of `owner` (one of another owner is left alone).
void StopRoutine(Behaviour* owner, RoutineHandle handle);
// Stops the routine started from `routine` and makes `routine` null.
void StopRoutine(Behaviour* owner, Routine& routine);
// Stops every routine of `owner`.
void StopAllRoutines(Behaviour* owner);

}  // namespace engine
