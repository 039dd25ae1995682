/*
 * Runs coroutine frames as fibers kept in slots of one vector and named by index and generation.
 * An await parks a fiber in a stage list, on a task or on another fiber; systems registered with
 * the world advance the clocks and walk the lists, and Resume continues a frame. A fiber that ends
 * gives up its slot before its frame is destroyed, and the fibers waiting for it enter a ready
 * queue that is drained only when no Resume is in progress. Resumed code may create fibers and so
 * move the vector, so a Fiber pointer must not be used across a resume.
 */
#include "engine/async/Scheduler.h"

#include <cassert>
#include <stdexcept>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// ---- waits ----------------------------------------------------------------

Wait NextFrame(CancellationToken token) { return {WaitKind::NextFrame, 0, {}, std::move(token)}; }
Wait WaitForSeconds(float s, CancellationToken token) { return {WaitKind::Seconds, s, {}, std::move(token)}; }
Wait WaitForSecondsRealtime(float s, CancellationToken token) { return {WaitKind::Realtime, s, {}, std::move(token)}; }
Wait Delay(float s, bool ignoreTimeScale, CancellationToken token) {
    return {ignoreTimeScale ? WaitKind::Realtime : WaitKind::Seconds, s, {}, std::move(token)};
}
Wait WaitUntil(std::function<bool()> c, CancellationToken token) { return {WaitKind::Until, 0, std::move(c), std::move(token)}; }
Wait WaitWhile(std::function<bool()> c, CancellationToken token) { return {WaitKind::While, 0, std::move(c), std::move(token)}; }
Wait WaitForFixedUpdate(CancellationToken token) { return {WaitKind::FixedStep, 0, {}, std::move(token)}; }
Wait WaitForEndOfFrame(CancellationToken token) { return {WaitKind::EndOfFrame, 0, {}, std::move(token)}; }

CancellationToken GetCancellationTokenOnDestroy(Object* o) { return Scheduler::Get().DestroyToken(o); }

// ---- scheduler ------------------------------------------------------------

namespace {
// Float frame deltas add up slightly short of round figures (50 x 0.02f < 1).
constexpr double kTimeSlack = 1e-5;
}  // namespace

Scheduler::Scheduler(World& world) : world_(world) {
    fibers_.resize(1);  // index 0 means "no fiber"
    // Deadlines are compared with these sums of frame deltas, so a scaled wait makes no progress
    // while deltaTime is 0.
    systems_[0] = world_.AddSystem(Stage::Input, [this] {
        scaledClock_ += Time::deltaTime;
        unscaledClock_ += Time::unscaledDeltaTime;
        PollDestroyTokens();
    });
    // This list and the end-of-frame list skip the readiness check, so a fiber parked earlier in
    // the same frame is resumed by the next walk, even if that comes in this frame.
    systems_[1] = world_.AddSystem(Stage::AfterFixedStep, [this] { WalkStageList(fixedList_, false); });
    systems_[2] = world_.AddSystem(Stage::Routines, [this] { WalkStageList(frameList_, true); });
    systems_[3] = world_.AddSystem(Stage::EndOfFrame, [this] { WalkStageList(endList_, false); });
}

Scheduler::~Scheduler() {
    // Set first: it turns Resume, MakeReady and Drain into no-ops, so destroying one frame cannot
    // run the body of another.
    tearingDown_ = true;
    for (int id : systems_) world_.RemoveSystem(id);
    // Every frame still parked is destroyed; their tasks end as cancelled.
    for (size_t i = 1; i < fibers_.size(); ++i) {
        // Killing an earlier fiber may already have killed this one as its child.
        if (!fibers_[i].used) continue;
        FiberId id{static_cast<uint32_t>(i), fibers_[i].generation};
        if (fibers_[i].suspended)
            KillNow(id);
        else
            Release(id);  // cannot happen outside a resume; forget it without touching the frame
    }
}

Scheduler& Scheduler::Get() {
    World* w = World::Current();
    if (!w) throw std::logic_error("routines and tasks need a current engine::World");
    return w->Service<Scheduler>();
}

// Returns null for index 0, an index out of range, a free slot or a reused one. If slot 3 is
// released at generation 1, it moves to 2, and the old id {3, 1} no longer matches. The pointer is
// good only until a fiber is created.
Scheduler::Fiber* Scheduler::Find(FiberId id) {
    if (id.index == 0 || id.index >= fibers_.size()) return nullptr;
    Fiber& f = fibers_[id.index];
    return f.used && f.generation == id.generation ? &f : nullptr;
}

bool Scheduler::IsAlive(FiberId id) const {
    if (id.index == 0 || id.index >= fibers_.size()) return false;
    const Fiber& f = fibers_[id.index];
    return f.used && f.generation == id.generation;
}

// Stricter than IsAlive: a routine whose owner's object is inactive still has a slot but does not
// count as running.
bool Scheduler::IsRunning(FiberId id) const { return IsAlive(id) && OwnerAlive(fibers_[id.index]); }

void Scheduler::MarkRunning(FiberId id) {
    if (Fiber* f = Find(id)) f->suspended = false;
}

Behaviour* Scheduler::OwnerOf(FiberId id) const {
    return IsAlive(id) ? fibers_[id.index].owner : nullptr;
}

FiberId Scheduler::CreateFiber(std::coroutine_handle<> h, Behaviour* owner) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(fibers_.size());
        fibers_.emplace_back();
    }
    Fiber& f = fibers_[index];
    f.h = h;
    f.used = true;
    f.suspended = true;  // at its initial suspend point
    // A reused slot still holds values from its last fiber, so these are reset; the generation
    // must stay as Release left it.
    f.stopRequested = false;
    f.park = ParkKind::None;
    f.owner = owner;
    f.ownerRef = owner;
    f.child = {};
    f.awaitedRoutine = {};
    f.awaitedTask = nullptr;
    FiberId id{index, f.generation};
    if (owner) byOwner_[owner].push_back(id);
    ++liveCount_;
    return id;
}

bool Scheduler::OwnerAlive(const Fiber& f) const {
    // The raw pointer only tells tasks from routines and is not dereferenced here, since it stays
    // set after the owner is destroyed; ownerRef decides whether the owner still exists.
    if (!f.owner) return true;
    Behaviour* b = f.ownerRef.Get();
    return b && b->gameObject()->activeInHierarchy();
}

std::vector<FiberId>& Scheduler::ListFor(WaitKind kind) {
    if (kind == WaitKind::FixedStep) return fixedList_;
    if (kind == WaitKind::EndOfFrame) return endList_;
    return frameList_;
}

bool Scheduler::Park(FiberId id, Wait&& wait) {
    Fiber* f = Find(id);
    if (!f) return true;
    // The coroutine is suspended by now, so its frame may be destroyed. The wait argument lives in
    // that frame, which is why nothing may touch it after KillNow.
    f->suspended = true;
    if (f->stopRequested || wait.token.IsCancellationRequested()) {
        KillNow(id);
        return true;
    }
    f->park = ParkKind::Stage;
    f->kind = wait.kind;
    // A wait begun in frame 10 can be ready in frame 11 at the earliest, however short it is.
    f->armedFrame = Time::frameCount;
    if (wait.kind == WaitKind::Seconds) f->deadline = scaledClock_ + wait.seconds;
    if (wait.kind == WaitKind::Realtime) f->deadline = unscaledClock_ + wait.seconds;
    if (wait.condition) f->condition = std::move(wait.condition);
    if (wait.token.CanBeCanceled()) {
        f->token = std::move(wait.token);
        f->tokenRegistration = f->token.Register([this, id] { Kill(id); });
    }
    // Killing a parked fiber leaves its id in this list; the next walk drops it because Find no
    // longer resolves it.
    ListFor(f->kind).push_back(id);
    return true;
}

bool Scheduler::ParkOnTask(FiberId id, detail::TaskStateBase& state) {
    Fiber* f = Find(id);
    if (!f) return true;
    f->suspended = true;
    // Waiting for a cancelled task ends the waiter too, instead of resuming it.
    if (f->stopRequested || state.status == TaskStatus::Canceled) {
        KillNow(id);
        return true;
    }
    f->park = ParkKind::Task;
    f->awaitedTask = &state;
    state.waiters.push_back({this, id});
    return true;
}

bool Scheduler::ParkOnRoutine(FiberId id, FiberId target) {
    Fiber* f = Find(id);
    if (!f) return true;
    // The one case that can return false: the target is already gone and no stop was requested, so
    // the caller goes on without suspending.
    if (!IsAlive(target)) return StopIfRequested(id);
    f->suspended = true;
    if (f->stopRequested) {
        KillNow(id);
        return true;
    }
    f->park = ParkKind::Routine;
    f->awaitedRoutine = target;
    fibers_[target.index].waiters.push_back(id);
    return true;
}

bool Scheduler::StopIfRequested(FiberId id) {
    Fiber* f = Find(id);
    if (!f) return true;
    if (!f->stopRequested) return false;
    f->suspended = true;
    KillNow(id);
    return true;
}

void Scheduler::SetChild(FiberId parent, FiberId child) {
    if (Fiber* f = Find(parent)) f->child = child;
}

// Cuts each tie made when parking, so that a token, task or routine cannot act later on a wait
// that is over. resumeError is left alone because the awaiter takes it after the resume.
void Scheduler::Unpark(Fiber& f, FiberId id) {
    if (f.tokenRegistration) {
        f.token.Unregister(f.tokenRegistration);
        f.tokenRegistration = 0;
    }
    if (f.token.CanBeCanceled()) f.token = {};
    if (f.condition) f.condition = nullptr;
    if (f.park == ParkKind::Task && f.awaitedTask) f.awaitedTask->RemoveWaiter(this, id);
    if (f.park == ParkKind::Routine) {
        if (Fiber* t = Find(f.awaitedRoutine)) std::erase(t->waiters, id);
    }
    f.awaitedTask = nullptr;
    f.awaitedRoutine = {};
    f.park = ParkKind::None;
}

void Scheduler::Resume(FiberId id) {
    Fiber* f = Find(id);
    if (!f || !f->suspended || tearingDown_) return;
    // A routine whose owner has gone is destroyed here without running another line of its body.
    if (!OwnerAlive(*f)) {
        KillNow(id);
        DrainIfIdle();
        return;
    }
    Unpark(*f, id);
    f->suspended = false;
    std::coroutine_handle<> h = f->h;
    // Resumes nest when a body starts another routine: the inner one runs at depth 2, and ready
    // fibers wait until the outermost resume is back at 0. This keeps one body from running in the
    // middle of another's.
    ++depth_;
    h.resume();  // may create fibers: `f` is not used after this
    --depth_;
    DrainIfIdle();
}

void Scheduler::MakeReady(FiberId id) {
    if (tearingDown_) return;
    ready_.push_back(id);
}

void Scheduler::Kill(FiberId id) {
    Fiber* f = Find(id);
    if (!f) return;
    // A running frame is still on the call stack and cannot be destroyed from here.
    if (!f->suspended) {
        f->stopRequested = true;  // ends at its next await
        return;
    }
    KillNow(id);
    DrainIfIdle();
}

void Scheduler::Release(FiberId id) {
    Fiber& f = fibers_[id.index];
    if (f.owner) {
        auto it = byOwner_.find(f.owner);
        if (it != byOwner_.end()) {
            std::erase(it->second, id);
            if (it->second.empty()) byOwner_.erase(it);
        }
    }
    f.used = false;
    f.suspended = false;
    f.stopRequested = false;
    f.h = {};
    f.owner = nullptr;
    f.ownerRef = nullptr;
    f.resumeError = nullptr;
    // Makes every copy of the old id stale. After 4294967295 the counter wraps to 0 and is set to
    // 1.
    if (++f.generation == 0) f.generation = 1;
    free_.push_back(id.index);
    --liveCount_;
}

// Needs a suspended fiber, as it destroys the frame. Whatever is needed later is copied out first,
// because Release frees the slot and destructors in the frame may reuse it. It only queues the
// waiters; draining is left to the callers.
void Scheduler::KillNow(FiberId id) {
    Fiber* f = Find(id);
    if (!f) return;
    Unpark(*f, id);
    FiberId child = f->child;
    std::vector<FiberId> waiters = std::move(f->waiters);
    f->waiters.clear();
    std::coroutine_handle<> h = f->h;
    Release(id);  // dead before its frame goes, so re-entrant calls see it gone
    if (h) h.destroy();  // a task's promise ends its task as cancelled here
    // The child id is not cleared when a child ends, but its generation is stale by then and Kill
    // ignores it. Unpark has already taken this fiber off the child's waiters, so the child's end
    // does not queue it.
    if (child) Kill(child);
    for (FiberId w : waiters) MakeReady(w);
}

// No Unpark is needed, since a fiber that reaches its end is running and holds no wait. The error
// comes by value because the promise that stored it dies with the frame.
void Scheduler::Finish(FiberId id, std::exception_ptr routineError) {
    Fiber* f = Find(id);
    if (!f) return;
    Ref<Behaviour> owner = f->ownerRef;
    bool isRoutine = f->owner != nullptr;
    std::vector<FiberId> waiters = std::move(f->waiters);
    f->waiters.clear();
    std::coroutine_handle<> h = f->h;
    Release(id);
    h.destroy();
    // Cancellation is a normal way to end and is not reported; other errors are rethrown inside
    // Invoke, together with their owner.
    if (isRoutine && routineError && !detail::IsCancellation(routineError))
        world_.Invoke(owner.Get(), "routine", [&] { std::rethrow_exception(routineError); });
    for (FiberId w : waiters) MakeReady(w);
    DrainIfIdle();
}

std::exception_ptr Scheduler::TakeResumeError(FiberId id) {
    Fiber* f = Find(id);
    if (!f || !f->resumeError) return nullptr;
    return std::exchange(f->resumeError, nullptr);
}

void Scheduler::DrainIfIdle() {
    if (depth_ == 0) Drain();
}

void Scheduler::Drain() {
    if (draining_ || tearingDown_) return;
    draining_ = true;
    // Resumed fibers may end and queue more, which this same loop picks up: if B waits for A and C
    // for B, the end of A runs both in one drain. The index stays valid while ready_ grows, and
    // draining_ keeps nested calls out.
    while (readyHead_ < ready_.size()) {
        FiberId id = ready_[readyHead_++];
        Fiber* f = Find(id);
        // The id may be stale by now, or its fiber may have moved on to a stage wait, which only
        // its own walk may end.
        if (f && f->suspended && f->park != ParkKind::Stage) Resume(id);
    }
    ready_.clear();
    readyHead_ = 0;
    draining_ = false;
}

bool Scheduler::IsReady(Fiber& f, FiberId id) {
    if (f.armedFrame >= Time::frameCount) return false;  // never in the frame the wait began
    switch (f.kind) {
        case WaitKind::NextFrame: return true;
        // A 0.1 s wait parked at clock 0 with 0.04 s frames sees 0.04, 0.08 and 0.12, and is ready
        // at the third.
        case WaitKind::Seconds: return scaledClock_ + kTimeSlack >= f.deadline;
        case WaitKind::Realtime: return unscaledClock_ + kTimeSlack >= f.deadline;
        case WaitKind::Until:
        case WaitKind::While: {
            bool result = false;
            std::function<bool()> cond = f.condition;  // the condition may start fibers (moving `f`)
            try {
                result = cond ? cond() : true;
            } catch (...) {
                // A throwing condition counts as ready, so the fiber is resumed and the awaiter
                // rethrows the error inside its body.
                if (Fiber* again = Find(id)) again->resumeError = std::current_exception();
                return true;
            }
            return f.kind == WaitKind::Until ? result : !result;
        }
        default: return true;
    }
}

void Scheduler::WalkStageList(std::vector<FiberId>& list, bool checkReady) {
    // Comes first so that fibers tied to a destroyed object end before anything in this walk runs.
    PollDestroyTokens();
    // Walking a swapped-out copy means a fiber that parks again during the walk lands in the
    // emptied list and is not visited twice.
    walkBuf_.swap(list);
    list.clear();
    keepBuf_.clear();
    for (size_t i = 0; i < walkBuf_.size(); ++i) {
        FiberId id = walkBuf_[i];
        Fiber* f = Find(id);
        if (!f || !f->suspended || f->park != ParkKind::Stage) continue;
        if (!OwnerAlive(*f)) {
            KillNow(id);
            continue;
        }
        bool ready = true;
        if (checkReady) {
            WaitKind kind = f->kind;
            if (kind == WaitKind::Until || kind == WaitKind::While) {
                ready = IsReady(*f, id);
                f = Find(id);  // the condition may have stopped or moved it
                if (!f || !f->suspended || f->park != ParkKind::Stage) continue;
            } else {
                ready = IsReady(*f, id);
            }
        }
        if (ready)
            Resume(id);
        else
            keepBuf_.push_back(id);
    }
    walkBuf_.clear();
    // Waiting ones keep their order, ahead of those that parked during the walk.
    keepBuf_.insert(keepBuf_.end(), list.begin(), list.end());
    list.swap(keepBuf_);
    keepBuf_.clear();
    DrainIfIdle();
}

void Scheduler::OnBehaviourDeactivated(Behaviour* b) { StopOwned(b); }

void Scheduler::StopOwned(Behaviour* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    // Copied because Release erases ids from the owner's vector, and drops the map entry with the
    // last one.
    std::vector<FiberId> ids = it->second;
    for (FiberId id : ids) {
        Fiber* f = Find(id);
        if (!f) continue;
        if (f->suspended)
            KillNow(id);
        else
            f->stopRequested = true;
    }
    DrainIfIdle();
}

void Scheduler::StopOwned(Behaviour* owner, FiberId id) {
    Fiber* f = Find(id);
    if (!f || f->owner != owner) return;
    Kill(id);
}

CancellationToken Scheduler::DestroyToken(Object* o) {
    if (!o || !Ref<Object>(o)) return CancellationToken::Canceled();
    // Requests for the same object share one source, so a single Cancel reaches them all.
    for (auto& w : destroyWatches_)
        if (w.target.Get() == o) return w.source.Token();
    destroyWatches_.push_back({o, CancellationTokenSource()});
    return destroyWatches_.back().source.Token();
}

void Scheduler::PollDestroyTokens() {
    if (destroyWatches_.empty()) return;
    for (size_t i = 0; i < destroyWatches_.size();) {
        if (destroyWatches_[i].target) {
            ++i;
            continue;
        }
        // The source is copied and its watch erased before Cancel, because callbacks may add
        // watches and reallocate the vector. The index is not advanced after an erase, since the
        // next watch has moved into this position.
        CancellationTokenSource source = destroyWatches_[i].source;
        destroyWatches_.erase(destroyWatches_.begin() + static_cast<std::ptrdiff_t>(i));
        source.Cancel();  // may add watches; the index still points at the next one
    }
}

}  // namespace engine
