#pragma once
// Awaitable tasks: C++20 coroutines that run on the frame loop.
//
//     engine::Task<> FlashAsync(engine::CancellationToken token) {
//         co_await engine::Delay(0.5f, false, token);       // scaled seconds
//         co_await engine::Delay(0.5f, true, token);        // real seconds
//         co_await engine::WaitUntil([&] { return ready; }, token);
//         co_await OtherAsync(token);                       // another task
//     }
//     FlashAsync(engine::GetCancellationTokenOnDestroy(this)).Forget();
//
// A task starts at once, when called, and runs until its first await that
// has to wait. Task<T> delivers a value: `int n = co_await CountAsync();`.
//
// How a task ends:
// - Succeeded: its body returned.
// - Faulted: an exception escaped its body. Awaiting it rethrows the
//   exception in the awaiter. A fault nobody awaited is logged as an error
//   with its text: at once for a forgotten task, otherwise when the last
//   handle to the task is dropped.
// - Canceled: a token it awaited with was cancelled, or something it awaited
//   was cancelled, or an OperationCanceledException escaped its body. The
//   body never runs past that await. Whatever awaits a cancelled task ends as
//   cancelled too (cancellation flows up the chain of awaits).
//
// Main thread only. A task needs a current World (its waits are resumed by it).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Cancellation.h"
#include "engine/async/Scheduler.h"

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

template <typename T = void>
class Task;
template <typename T = void>
class TaskCompletionSource;

namespace detail {

// Logs an exception a task let escape and nobody awaited.
void LogTaskError(const std::exception_ptr& e);
bool IsCancellation(const std::exception_ptr& e);

struct TaskStateBase {
    TaskStatus status = TaskStatus::Pending;
    std::exception_ptr error;
    bool observed = false;   // someone saw the outcome (awaited, asked, forgotten)
    bool forgotten = false;  // Forget(): log a fault at once
    struct Waiter {
        Scheduler* scheduler;
        FiberId fiber;
    };
    std::vector<Waiter> waiters;
    std::vector<std::function<void()>> callbacks;

    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();

    bool Done() const { return status != TaskStatus::Pending; }
    // Sets the final status (once) and wakes or ends whatever waits.
    void Complete(TaskStatus s, std::exception_ptr e = nullptr);
    void RemoveWaiter(Scheduler* s, FiberId id);
    // Runs `fn` when the task ends (at once if it has).
    void OnCompleted(std::function<void()> fn);
    void Forget();
};

template <typename T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

// co_await of a task inside a routine or task.
template <typename T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;
    FiberPromise* promise;
    bool await_ready() const { return !state || state->status == TaskStatus::Succeeded || state->status == TaskStatus::Faulted; }
    bool await_suspend(std::coroutine_handle<>) {
        Scheduler* s = promise->scheduler;
        FiberId id = promise->fiber;
        return s->ParkOnTask(id, *state);  // ends this fiber at once if `state` was cancelled
    }
    T await_resume() {
        if (!state) {
            if constexpr (std::is_void_v<T>) return;
            else throw std::logic_error("awaited an empty Task");
        }
        state->observed = true;
        if (state->status == TaskStatus::Faulted) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return *state->value;
    }
};

struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        h.promise().OnFinal();  // destroys the frame
    }
    void await_resume() const noexcept {}
};

template <typename T>
struct TaskPromiseBase : FiberPromise {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::exception_ptr error;

    std::suspend_never initial_suspend() const noexcept { return {}; }
    TaskFinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    StageAwaiter await_transform(Wait w) { return {std::move(w), this}; }
    template <typename U>
    TaskAwaiter<U> await_transform(const Task<U>& t) { return {t.state_, this}; }

    void OnFinal() noexcept {
        auto s = state;
        auto e = error;
        Scheduler* sched = scheduler;
        FiberId id = fiber;
        state.reset();
        sched->Finish(id, nullptr);  // destroys this promise
        if (!e)
            s->Complete(TaskStatus::Succeeded);
        else if (IsCancellation(e))
            s->Complete(TaskStatus::Canceled);
        else
            s->Complete(TaskStatus::Faulted, e);
        sched->DrainIfIdle();
    }
    // A frame destroyed before it finished (stopped, or the world went away).
    ~TaskPromiseBase() {
        if (state && !state->Done()) state->Complete(TaskStatus::Canceled);
    }
};

template <typename T>
struct TaskPromise : TaskPromiseBase<T> {
    Task<T> get_return_object();
    template <typename U>
    void return_value(U&& v) {
        this->state->value.emplace(std::forward<U>(v));
    }
};
template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    Task<void> get_return_object();
    void return_void() noexcept {}
};

// Registers a new task frame with the current world's scheduler.
void AttachTask(FiberPromise& p, std::coroutine_handle<> h);

}  // namespace detail

template <typename T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;

    // An empty task: awaiting it goes on at once.
    Task() = default;

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_ ? state_->status : TaskStatus::Succeeded; }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The escaped exception of a faulted task (marks the fault as seen).
    std::exception_ptr Exception() const {
        if (!state_) return nullptr;
        state_->observed = true;
        return state_->error;
    }
    // The value of a task that succeeded.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    const U& Result() const {
        if (!state_ || !state_->value) throw std::logic_error("Task has no result");
        return *state_->value;
    }
    // Nobody will await this task: a fault is logged as an error with its text;
    // a cancellation is quiet.
    void Forget() const {
        if (state_) state_->Forget();
    }
    // Runs `fn` once the task ends (at once if it has).
    void OnCompleted(std::function<void()> fn) const {
        if (state_)
            state_->OnCompleted(std::move(fn));
        else
            fn();
    }

    static Task FromCanceled() {
        Task t(std::make_shared<detail::TaskState<T>>());
        t.state_->Complete(TaskStatus::Canceled);
        return t;
    }

private:
    template <typename>
    friend struct detail::TaskPromise;
    template <typename>
    friend struct detail::TaskPromiseBase;
    template <typename>
    friend class TaskCompletionSource;
    friend class Routine;
    template <typename U>
    friend Task<int> WhenAny(std::vector<Task<U>> tasks);
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

// A task completed by hand: SetResult, SetException or SetCanceled (the first
// call wins; later ones return false).
template <typename T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
    engine::Task<T> Task() const { return engine::Task<T>(state_); }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    bool SetResult(U v) {
        if (state_->Done()) return false;
        state_->value.emplace(std::move(v));
        Finish(TaskStatus::Succeeded);
        return true;
    }
    template <typename U = T>
        requires std::is_void_v<U>
    bool SetResult() {
        if (state_->Done()) return false;
        Finish(TaskStatus::Succeeded);
        return true;
    }
    bool SetException(std::exception_ptr e) {
        if (state_->Done()) return false;
        Finish(TaskStatus::Faulted, std::move(e));
        return true;
    }
    bool SetCanceled() {
        if (state_->Done()) return false;
        Finish(TaskStatus::Canceled);
        return true;
    }

private:
    void Finish(TaskStatus s, std::exception_ptr e = nullptr) {
        auto keep = state_;
        keep->Complete(s, std::move(e));
        if (World::Current())
            if (auto* sched = World::Current()->FindService<Scheduler>()) sched->DrainIfIdle();
    }
    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() {
    AttachTask(*this, std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
    return Task<T>(this->state);
}
inline Task<void> TaskPromise<void>::get_return_object() {
    AttachTask(*this, std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
    return Task<void>(this->state);
}
}  // namespace detail

// A wait as a task of its own (for WhenAll / WhenAny).
Task<> AsTask(Wait wait);

// Ends when every task has succeeded, in any order. The first fault (in list
// order) is rethrown; a cancelled one cancels the whole.
template <typename T>
Task<void> WhenAll(std::vector<Task<T>> tasks) {
    for (auto& t : tasks) co_await t;
}
template <typename... Ts>
Task<void> WhenAll(Task<Ts>... tasks) {
    (co_await tasks, ...);
}

// Ends when the first of the tasks ends, with its index; that task's fault or
// cancellation becomes this one's. An empty list ends at once with -1.
template <typename T>
Task<int> WhenAny(std::vector<Task<T>> tasks) {
    TaskCompletionSource<int> tcs;
    if (tasks.empty()) {
        tcs.SetResult(-1);
        return tcs.Task();
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        auto s = tasks[i].state_;
        int index = static_cast<int>(i);
        if (!s) {
            tcs.SetResult(index);
            break;
        }
        s->OnCompleted([tcs, s, index]() mutable {
            if (s->status == TaskStatus::Succeeded) {
                tcs.SetResult(index);
            } else if (s->status == TaskStatus::Faulted) {
                s->observed = true;
                tcs.SetException(s->error);
            } else {
                tcs.SetCanceled();
            }
        });
    }
    return tcs.Task();
}

}  // namespace engine
