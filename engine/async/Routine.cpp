/*
 * Ties coroutine frames to the scheduler. Starting a routine moves its frame out of the Routine
 * object into a new fiber, fills in the promise and resumes it, so the body runs up to its first
 * await before StartRoutine returns. Awaiting a routine does the same for a child fiber and then
 * parks the outer one on it, while stopping goes through the scheduler by owner and id.
 */
#include "engine/async/Routine.h"

#include "engine/core/GameObject.h"

namespace engine {

bool RoutineHandle::IsRunning() const {
    World* w = World::Current();
    if (!w || !id_) return false;
    Scheduler* s = w->FindService<Scheduler>();
    return s && s->IsRunning(id_);
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
    // Emptying r leaves the frame to the child's fiber; otherwise r's destructor would destroy it
    // as well. An empty r gives a null child, and the await goes on at once.
    std::coroutine_handle<> child = std::exchange(r.h_, {});
    return {child, this};
}

Routine::HandleAwaiter Routine::promise_type::await_transform(RoutineHandle h) { return {h.Id(), this}; }

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
    Scheduler* s = promise->scheduler;
    FiberId parent = promise->fiber;
    // The inner routine runs on the same owner and is stopped with the outer one.
    FiberId id = s->CreateFiber(child, s->OwnerOf(parent));
    auto& p = std::coroutine_handle<promise_type>::from_address(child.address()).promise();
    p.scheduler = s;
    p.fiber = id;
    s->SetChild(parent, id);
    s->Resume(id);  // runs until its first await; may stop the outer one
    // A child that ended inside Resume is already dead here, so this returns false and the outer
    // routine continues without suspending.
    return s->ParkOnRoutine(parent, id);
}

bool Routine::HandleAwaiter::await_ready() const {
    Scheduler* s = promise->scheduler;
    return !s->IsAlive(target);
}

bool Routine::HandleAwaiter::await_suspend(std::coroutine_handle<>) {
    Scheduler* s = promise->scheduler;
    FiberId self = promise->fiber;
    FiberId target_ = target;
    return s->ParkOnRoutine(self, target_);
}

RoutineHandle StartRoutine(Behaviour* owner, Routine& routine) {
    if (!routine.h_) {
        Log::Error("StartRoutine: the routine was already started or is empty");
        return {};
    }
    if (!owner || !Ref<Behaviour>(owner)) {
        Log::Error("StartRoutine: the owner is absent");
        routine.Drop();
        return {};
    }
    if (!owner->gameObject()->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object \"" + owner->name() + "\" is inactive!");
        routine.Drop();
        return {};
    }
    Scheduler& s = Scheduler::Get();
    auto h = std::exchange(routine.h_, {});
    FiberId id = s.CreateFiber(h, owner);
    h.promise().scheduler = &s;
    h.promise().fiber = id;
    // Set before Resume so that the body can already stop itself through this Routine object.
    routine.started_ = id;
    s.Resume(id);
    return RoutineHandle(id);
}

RoutineHandle StartRoutine(Behaviour* owner, Routine&& routine) {
    Routine r = std::move(routine);
    return StartRoutine(owner, r);
}

void StopRoutine(Behaviour* owner, RoutineHandle handle) {
    if (!handle) return;
    World* w = World::Current();
    if (Scheduler* s = w ? w->FindService<Scheduler>() : nullptr) s->StopOwned(owner, handle.Id());
}

void StopRoutine(Behaviour* owner, Routine& routine) {
    // The id is read first because the assignment clears it; the assignment also destroys a frame
    // that was never started.
    RoutineHandle h = routine.Started();
    routine = Routine();
    StopRoutine(owner, h);
}

void StopAllRoutines(Behaviour* owner) {
    World* w = World::Current();
    if (Scheduler* s = w ? w->FindService<Scheduler>() : nullptr) s->StopOwned(owner);
}

}  // namespace engine
