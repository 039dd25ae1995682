#pragma once
// The scheduler behind routines (Routine.h) and tasks (Task.h): one per world.
//
// Every routine and every task is a "fiber": a C++20 coroutine frame the
// scheduler knows by id. A fiber parks at an await and the frame loop resumes
// it at the matching point of the frame:
//
//   NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile
//                          after Update (Stage::Routines), never in the frame
//                          the wait began
//   WaitForFixedUpdate     after the next fixed step (Stage::AfterFixedStep);
//                          none run while timeScale is 0
//   WaitForEndOfFrame      after LateUpdate of this frame (Stage::EndOfFrame)
//   another task/routine   as soon as that one ends, in the same frame
//
// Stopping a fiber that is parked destroys its frame at once: no further line
// of its body runs, its locals are destroyed. A fiber that stops itself (or
// is stopped while it runs) ends at its next await. A token passed with a
// wait ends the fiber the moment it is cancelled.
//
// Routines belong to a behaviour and stop when its object is deactivated or
// destroyed. Tasks belong to no one; give them a token, for instance
// GetCancellationTokenOnDestroy(owner), to tie them to an object.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/async/Cancellation.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Behaviour;

// ---- what a routine or task can wait for --------------------------------

enum class WaitKind : uint8_t { NextFrame, Seconds, Realtime, Until, While, FixedStep, EndOfFrame };

// A wait, built by one of the functions below and used with co_await. A
// cancelled token ends the waiting routine or task at this await.
struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    float seconds = 0;                // Seconds, Realtime
    std::function<bool()> condition;  // Until, While
    CancellationToken token;
};

// The next frame, after Update.
Wait NextFrame(CancellationToken token = {});
// Scaled seconds: stops while timeScale is 0. At least one frame.
Wait WaitForSeconds(float seconds, CancellationToken token = {});
// Real seconds, unaffected by timeScale. At least one frame.
Wait WaitForSecondsRealtime(float seconds, CancellationToken token = {});
// Scaled or real seconds, as the flag says (the tasks' spelling).
Wait Delay(float seconds, bool ignoreTimeScale = false, CancellationToken token = {});
// Until the condition holds; checked once per frame after Update. A condition
// already true goes on at once. An exception from the condition is rethrown
// at the await.
Wait WaitUntil(std::function<bool()> condition, CancellationToken token = {});
Wait WaitWhile(std::function<bool()> condition, CancellationToken token = {});
// After the next fixed step's FixedUpdate and physics.
Wait WaitForFixedUpdate(CancellationToken token = {});
// After LateUpdate of the current frame.
Wait WaitForEndOfFrame(CancellationToken token = {});

// A token cancelled when `o` is destroyed (noticed before anything is resumed
// in the next stage of the frame). Already cancelled for an absent object.
CancellationToken GetCancellationTokenOnDestroy(Object* o);
template <typename T>
CancellationToken GetCancellationTokenOnDestroy(const Ref<T>& r) {
    return GetCancellationTokenOnDestroy(static_cast<Object*>(r.Get()));
}

struct FiberId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const FiberId&) const = default;
};

class Scheduler;

namespace detail {
struct TaskStateBase;

// What every routine and task promise carries.
struct FiberPromise {
    Scheduler* scheduler = nullptr;
    FiberId fiber;
};
}  // namespace detail

class Scheduler final : public WorldService {
public:
    explicit Scheduler(World& world);
    ~Scheduler() override;

    // The current world's scheduler. A programming error without a world.
    static Scheduler& Get();

    void OnBehaviourDeactivated(Behaviour* b) override;

    // ---- used by Routine and Task; game code does not call these ----
    // A new fiber for a frame suspended at its start. `owner` is null for tasks.
    FiberId CreateFiber(std::coroutine_handle<> h, Behaviour* owner);
    bool IsAlive(FiberId id) const;
    // Alive and, for a routine, its owner still live (a routine whose owner
    // is gone is dropped at its next resume without running).
    bool IsRunning(FiberId id) const;
    // A task's body runs at once, so its fiber starts out running, not parked.
    void MarkRunning(FiberId id);
    // The owner of a routine fiber (null for tasks and dead fibers).
    Behaviour* OwnerOf(FiberId id) const;
    // Parks a running fiber; true when it stays suspended. The fiber is
    // destroyed instead (still returning true) when it was stopped meanwhile.
    bool Park(FiberId id, Wait&& wait);
    bool ParkOnTask(FiberId id, detail::TaskStateBase& state);
    bool ParkOnRoutine(FiberId id, FiberId target);
    // A running fiber that goes on without parking (the thing it awaited ended
    // synchronously). Returns true (destroyed, stay suspended) if it was stopped.
    bool StopIfRequested(FiberId id);
    void SetChild(FiberId parent, FiberId child);
    // Resumes a parked fiber now.
    void Resume(FiberId id);
    // Resumes a fiber parked on a task or routine, as soon as nothing runs.
    void MakeReady(FiberId id);
    // Stops a fiber: at once when parked, at its next await when running.
    void Kill(FiberId id);
    // Called from a final suspend point: forgets the fiber and destroys its
    // frame. A routine's escaped exception is logged against its owner.
    void Finish(FiberId id, std::exception_ptr routineError);
    // The exception a wait condition threw, to rethrow at the await.
    std::exception_ptr TakeResumeError(FiberId id);

    // ---- routines ----
    void StopOwned(Behaviour* owner);
    void StopOwned(Behaviour* owner, FiberId id);

    CancellationToken DestroyToken(Object* o);

    // Fibers alive (parked or running).
    size_t FiberCount() const { return liveCount_; }
    // Resumes whatever became ready, unless something is running.
    void DrainIfIdle();

private:
    enum class ParkKind : uint8_t { None, Stage, Task, Routine };
    struct Fiber {
        std::coroutine_handle<> h{};
        uint32_t generation = 1;
        bool used = false;
        bool suspended = false;
        bool stopRequested = false;
        ParkKind park = ParkKind::None;
        WaitKind kind = WaitKind::NextFrame;
        int armedFrame = 0;
        double deadline = 0;
        std::function<bool()> condition;
        CancellationToken token;
        uint64_t tokenRegistration = 0;
        detail::TaskStateBase* awaitedTask = nullptr;
        FiberId awaitedRoutine;
        FiberId child;
        std::vector<FiberId> waiters;  // routines waiting for this one to end
        Behaviour* owner = nullptr;
        Ref<Behaviour> ownerRef;
        std::exception_ptr resumeError;
    };

    Fiber* Find(FiberId id);
    bool OwnerAlive(const Fiber& f) const;
    void Unpark(Fiber& f, FiberId id);
    void KillNow(FiberId id);
    void Release(FiberId id);  // bookkeeping common to kill and finish
    void WalkStageList(std::vector<FiberId>& list, bool checkReady);
    bool IsReady(Fiber& f, FiberId id);
    void PollDestroyTokens();
    void Drain();
    std::vector<FiberId>& ListFor(WaitKind kind);

    World& world_;
    std::vector<Fiber> fibers_;
    std::vector<uint32_t> free_;
    size_t liveCount_ = 0;
    std::unordered_map<Behaviour*, std::vector<FiberId>> byOwner_;

    std::vector<FiberId> frameList_, fixedList_, endList_;
    std::vector<FiberId> walkBuf_, keepBuf_;
    std::vector<FiberId> ready_;
    size_t readyHead_ = 0;

    struct DestroyWatch {
        Ref<Object> target;
        CancellationTokenSource source;
    };
    std::vector<DestroyWatch> destroyWatches_;

    double scaledClock_ = 0, unscaledClock_ = 0;
    int depth_ = 0;
    bool draining_ = false;
    bool tearingDown_ = false;
    int systems_[4] = {0, 0, 0, 0};
};

namespace detail {
// co_await of a Wait inside a routine or task.
struct StageAwaiter {
    Wait wait;
    FiberPromise* promise;
    bool await_ready() {
        if (wait.token.IsCancellationRequested()) return false;  // parks, and is ended there
        if (wait.kind == WaitKind::Until) return wait.condition && wait.condition();
        if (wait.kind == WaitKind::While) return !wait.condition || !wait.condition();
        return false;
    }
    bool await_suspend(std::coroutine_handle<>) {
        Scheduler* s = promise->scheduler;
        FiberId id = promise->fiber;
        return s->Park(id, std::move(wait));  // may destroy this frame; touch nothing after
    }
    void await_resume() {
        if (auto e = promise->scheduler->TakeResumeError(promise->fiber)) std::rethrow_exception(e);
    }
};
}  // namespace detail

}  // namespace engine
