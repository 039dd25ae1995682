/*
 * Carries a task from its first step to its end: AttachTask makes the coroutine a fiber of the
 * current scheduler, and Complete records the outcome and passes it on to parked fibers, then to
 * callbacks. A fault is logged at once if the task was forgotten, else by the destructor, and the
 * observed flag keeps it from being logged twice. The status leaves Pending once; later calls of
 * Complete do nothing.
 */
#include "engine/async/Task.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace detail {

void LogTaskError(const std::exception_ptr& e) {
    if (World* w = World::Current()) {
        w->Invoke(nullptr, "task", [&] { std::rethrow_exception(e); });
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Log::Error(std::string("Exception in task: ") + ex.what());
    } catch (...) {
        Log::Error("Exception in task: unknown exception");
    }
}

bool IsCancellation(const std::exception_ptr& e) {
    // rethrow_exception needs a non-null pointer, so null is answered first.
    if (!e) return false;
    try {
        std::rethrow_exception(e);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

TaskStateBase::~TaskStateBase() {
    if (status == TaskStatus::Faulted && !observed) LogTaskError(error);
}

void TaskStateBase::Complete(TaskStatus s, std::exception_ptr e) {
    if (Done()) return;
    status = s;
    error = std::move(e);
    if (status == TaskStatus::Faulted && forgotten && !observed) {
        observed = true;
        LogTaskError(error);
    }
    // The lists are moved to locals before the walk: waking a fiber or running a callback may lead
    // to RemoveWaiter or OnCompleted, which would otherwise change a vector under iteration.
    auto list = std::move(waiters);
    waiters.clear();
    for (auto& w : list) {
        if (status == TaskStatus::Canceled)
            w.scheduler->Kill(w.fiber);
        else
            w.scheduler->MakeReady(w.fiber);
    }
    auto calls = std::move(callbacks);
    callbacks.clear();
    for (auto& fn : calls) {
        if (World* world = World::Current())
            world->Invoke(nullptr, "task continuation", fn);
        else
            fn();
    }
}

void TaskStateBase::RemoveWaiter(Scheduler* s, FiberId id) {
    for (size_t i = 0; i < waiters.size(); ++i)
        if (waiters[i].scheduler == s && waiters[i].fiber == id) {
            waiters.erase(waiters.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void TaskStateBase::OnCompleted(std::function<void()> fn) {
    if (Done()) {
        fn();
        return;
    }
    callbacks.push_back(std::move(fn));
}

void TaskStateBase::Forget() {
    forgotten = true;
    if (status == TaskStatus::Faulted && !observed) {
        observed = true;
        LogTaskError(error);
    }
}

// Called from get_return_object, before the body starts, because the first co_await already reads
// scheduler and fiber from the promise.
void AttachTask(FiberPromise& p, std::coroutine_handle<> h) {
    Scheduler& s = Scheduler::Get();
    p.scheduler = &s;
    p.fiber = s.CreateFiber(h, nullptr);
    // A task runs its body at once: it is not parked at its start.
    s.MarkRunning(p.fiber);
}

}  // namespace detail

Task<> AsTask(Wait wait) { co_await std::move(wait); }

}  // namespace engine
