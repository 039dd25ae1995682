/*
 * Turns calls on a small handle into work on the pooled state behind it. Each call looks the state
 * up again through the current TweenManager, so a dead handle falls through to a default result or
 * to nothing. Settings mostly write fields directly, guarded by how far the tween has got. Control
 * calls refuse tweens nested in a sequence and leave the real work to the manager, which may run
 * callbacks. Sequence calls go through Build, which passes a live sequence to the manager's
 * placing methods.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"

namespace engine {

using detail::TweenCore;

namespace {
// manager is written even when the result is null, so callers may use it only after checking the
// core.
TweenCore* CoreOf(const Tween& t, TweenManager** manager = nullptr) {
    TweenManager* m = TweenManager::Find();
    if (manager) *manager = m;
    return m ? m->Core(t) : nullptr;
}
// Settings and control of a tween inside a sequence belong to the sequence.
TweenCore* Controllable(const Tween& t, TweenManager** m) {
    TweenCore* c = CoreOf(t, m);
    return c && !c->nested ? c : nullptr;
}
}  // namespace

bool Tween::IsActive() const { return CoreOf(*this) != nullptr; }
bool Tween::IsPlaying() const {
    TweenCore* c = CoreOf(*this);
    return c && c->playing && !c->complete;
}
bool Tween::IsComplete() const {
    TweenCore* c = CoreOf(*this);
    return c && c->complete;
}
bool Tween::IsSequence() const {
    TweenCore* c = CoreOf(*this);
    return c && c->isSequence;
}
float Tween::Duration(bool includeLoops) const {
    TweenManager* m;
    TweenCore* c = CoreOf(*this, &m);
    if (!c) return 0;
    return includeLoops ? m->FullDuration(*c) : c->duration;
}
float Tween::Elapsed(bool includeLoops) const {
    TweenCore* c = CoreOf(*this);
    if (!c) return 0;
    if (includeLoops || c->duration <= 0) return c->elapsed;
    // On completion completedLoops already includes the last loop, so the subtraction below would
    // give 0: with a duration of 2 and 3 loops, 6 - 3 * 2. Midway, at 5 s, it gives 5 - 2 * 2 = 1.
    if (c->complete) return c->duration;
    return c->elapsed - static_cast<float>(c->completedLoops) * c->duration;
}
float Tween::ElapsedPercentage(bool includeLoops) const {
    float d = Duration(includeLoops);
    // Endless loops report -1, so the length of one loop is used instead. With includeLoops the
    // result then grows past 1: 5 s into loops of 2 s gives 2.5.
    if (d < 0) d = Duration(false);
    return d > 0 ? Elapsed(includeLoops) / d : (IsComplete() ? 1.f : 0.f);
}
int Tween::CompletedLoops() const {
    TweenCore* c = CoreOf(*this);
    return c ? c->completedLoops : 0;
}
int Tween::Loops() const {
    TweenCore* c = CoreOf(*this);
    return c ? c->loops : 0;
}
float Tween::Delay() const {
    TweenCore* c = CoreOf(*this);
    return c ? c->delay : 0;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = CoreOf(*this)) {
        // Unset goes back to the defaults that Create gives.
        c->ease = ease == Ease::Unset ? (c->isSequence ? Ease::Linear : Ease::OutQuad) : ease;
        // EaseAt prefers a custom curve, so it must go for the named ease to take effect.
        c->customEase = nullptr;
    }
    return *this;
}
Tween& Tween::SetEase(Ease ease, float overshoot) {
    SetEase(ease);
    if (TweenCore* c = CoreOf(*this)) c->overshoot = overshoot;
    return *this;
}
Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
    SetEase(ease);
    if (TweenCore* c = CoreOf(*this)) {
        // The amplitude shares the overshoot field; Evaluate receives both fields whatever the
        // ease.
        c->overshoot = amplitude;
        c->period = period;
    }
    return *this;
}
Tween& Tween::SetEase(EaseFunction curve) {
    if (TweenCore* c = CoreOf(*this)) c->customEase = std::move(curve);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // A nested tween had its delay turned into a gap by Place, and a started one has finished
    // waiting. elapsedDelay is kept, so time already waited counts towards the new delay.
    if (TweenCore* c = CoreOf(*this); c && !c->startFired && !c->nested) {
        c->delay = std::max(0.f, seconds);
        c->delayComplete = false;
    }
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = CoreOf(*this); c && !c->startFired && !c->nested) {
        // Any negative count becomes -1 and 0 becomes 1. Place turns an endless child into a
        // single loop, and refusing nested tweens here keeps it so.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Startup folds the offset into the end value, so the flag means nothing after that.
    if (TweenCore* c = CoreOf(*this); c && !c->startupDone) c->relative = relative;
    return *this;
}
Tween& Tween::From(bool isRelative) {
    TweenManager* m;
    if (TweenCore* c = CoreOf(*this, &m)) m->From(*c, isRelative);
    return *this;
}
Tween& Tween::SetSpeedBased(bool speedBased) {
    // Startup replaces the speed in duration by seconds, so the flag has to be settled before it.
    if (TweenCore* c = CoreOf(*this); c && !c->startupDone && !c->nested) c->speedBased = speedBased;
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (TweenCore* c = CoreOf(*this)) c->unscaled = ignore;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenCore* c = CoreOf(*this); c && !c->nested) c->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    // The other plugs cast the target to a Transform, so theirs must not be replaced. hasTarget
    // remembers that a target was given, which lets TargetAlive tell a destroyed target from none.
    if (TweenCore* c = CoreOf(*this); c && c->plug == detail::TweenPlug::Accessor) {
        c->target = target;
        c->hasTarget = target != nullptr;
    }
    return *this;
}
Tween& Tween::SetLookAt(float lookAhead, const Vector3& up) {
    if (TweenCore* c = CoreOf(*this); c && c->shape == detail::TweenShape::Path) {
        c->path.lookAt = true;
        c->path.lookAhead = std::clamp(lookAhead, 0.f, 1.f);
        c->path.up = up;
    }
    return *this;
}

#define TWEEN_CALLBACK(Name, member)                  \
    Tween& Tween::Name(std::function<void()> fn) {    \
        if (TweenCore* c = CoreOf(*this)) c->member = std::move(fn); \
        return *this;                                 \
    }
TWEEN_CALLBACK(OnStart, onStart)
TWEEN_CALLBACK(OnPlay, onPlay)
TWEEN_CALLBACK(OnUpdate, onUpdate)
TWEEN_CALLBACK(OnStepComplete, onStepComplete)
TWEEN_CALLBACK(OnComplete, onComplete)
TWEEN_CALLBACK(OnKill, onKill)
#undef TWEEN_CALLBACK

void Tween::Pause() {
    TweenManager* m;
    if (TweenCore* c = Controllable(*this, &m)) c->playing = false;
}
void Tween::Play() {
    TweenManager* m;
    if (TweenCore* c = Controllable(*this, &m)) m->Play(*c);
}
void Tween::TogglePause() {
    TweenManager* m;
    if (TweenCore* c = Controllable(*this, &m)) {
        if (c->playing)
            c->playing = false;
        else
            m->Play(*c);
    }
}
void Tween::Restart(bool includeDelay) {
    TweenManager* m;
    if (TweenCore* c = Controllable(*this, &m)) {
        // Rewind leaves the tween paused, so Play has to follow. A tween that had started runs
        // OnPlay again but not OnStart, since startFired stays set.
        m->Rewind(*c, includeDelay);
        m->Play(*c);
    }
}
void Tween::Rewind(bool includeDelay) {
    TweenManager* m;
    if (TweenCore* c = Controllable(*this, &m)) m->Rewind(*c, includeDelay);
}
void Tween::Complete() {
    TweenManager* m;
    if (TweenCore* c = Controllable(*this, &m)) m->Complete(*c);
}
void Tween::Kill(bool complete) {
    TweenManager* m;
    TweenCore* c = Controllable(*this, &m);
    if (!c) return;
    if (complete) m->Complete(*c);
    // Complete kills an auto-kill tween itself, and its callbacks may do so too, so the handle is
    // looked up again before the kill.
    if ((c = Controllable(*this, &m))) m->Kill(*c);
}
void Tween::Goto(float seconds, bool andPlay) {
    TweenManager* m;
    TweenCore* c = Controllable(*this, &m);
    if (!c) return;
    m->Goto(*c, seconds);
    // Moving the tween writes values through setters given by the caller, which may kill it, hence
    // the second lookup.
    if ((c = Controllable(*this, &m))) {
        if (andPlay)
            m->Play(*c);
        else
            c->playing = false;
    }
}

Wait Tween::WaitForCompletion(CancellationToken token) const {
    // The condition outlives this call, so it holds its own copy of the handle.
    Tween self = *this;
    return WaitUntil(
        [self] {
            TweenCore* c = CoreOf(self);
            return !c || c->complete;
        },
        std::move(token));
}

Task<> Tween::AsyncWaitForCompletion(CancellationToken token) const {
    co_await WaitForCompletion(std::move(token));
}

// ---- sequences -----------------------------------------------------------------

Sequence Sequence::Create() {
    // Get throws without a current World, whereas calls on an existing handle then do nothing.
    Tween t = TweenManager::Get().Create(true);
    return Sequence(t.Index(), t.Generation());
}

namespace {
// Runs f only for a live sequence and returns the same handle either way, so a chain of calls
// carries on.
template <typename F>
Sequence& Build(Sequence& s, F&& f) {
    TweenManager* m = TweenManager::Find();
    TweenCore* c = m ? m->Core(s) : nullptr;
    if (c && c->isSequence) f(*m, *c);
    return s;
}
}  // namespace

Sequence& Sequence::Insert(float time, Tween t) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        // A dead child is skipped without a warning; Place warns about one that has started or is
        // already nested.
        if (TweenCore* child = m.Core(t)) m.Place(seq, *child, t.Index(), detail::SequencePlace::At, std::max(0.f, time));
    });
}
Sequence& Sequence::Append(Tween t) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        if (TweenCore* child = m.Core(t)) m.Place(seq, *child, t.Index(), detail::SequencePlace::Append);
    });
}
Sequence& Sequence::Join(Tween t) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        if (TweenCore* child = m.Core(t)) m.Place(seq, *child, t.Index(), detail::SequencePlace::Join);
    });
}
Sequence& Sequence::Prepend(Tween t) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        if (TweenCore* child = m.Core(t)) m.Place(seq, *child, t.Index(), detail::SequencePlace::Prepend);
    });
}
Sequence& Sequence::AppendInterval(float seconds) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        m.PlaceInterval(seq, detail::SequencePlace::AppendInterval, std::max(0.f, seconds));
    });
}
Sequence& Sequence::PrependInterval(float seconds) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        m.PlaceInterval(seq, detail::SequencePlace::PrependInterval, std::max(0.f, seconds));
    });
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        m.PlaceCallback(seq, detail::SequencePlace::Append, 0, std::move(fn));
    });
}
Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        m.PlaceCallback(seq, detail::SequencePlace::At, std::max(0.f, time), std::move(fn));
    });
}
Sequence& Sequence::PrependCallback(std::function<void()> fn) {
    return Build(*this, [&](TweenManager& m, TweenCore& seq) {
        // Placed at time 0 rather than as Prepend, since it has no length to move the others by.
        // It joins the end of the play order, so entries already there that also begin at 0 are
        // handled before it.
        m.PlaceCallback(seq, detail::SequencePlace::At, 0, std::move(fn));
    });
}

}  // namespace engine
