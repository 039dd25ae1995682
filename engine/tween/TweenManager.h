#pragma once
// The per-world tween pool and its per-frame update (Stage::Tweens).
// Game code uses the Tween handles and the functions of Tweens.h; this is
// their back end.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class TweenManager final : public WorldService {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    // The current world's tweens. A programming error without a world.
    static TweenManager& Get();
    // Null when there is no world or nothing ever made a tween in it.
    static TweenManager* Find();

    // A fresh core from the pool, playing, with default settings.
    Tween Create(bool sequence);
    // The live core a handle names, or null.
    detail::TweenCore* Core(uint32_t index, uint32_t generation);
    detail::TweenCore* Core(const Tween& t) { return Core(t.Index(), t.Generation()); }

    // Settings and control, as the Tween handle exposes them.
    void Play(detail::TweenCore& c);
    void Complete(detail::TweenCore& c);
    void Kill(detail::TweenCore& c, bool fireOnKill = true);
    void Rewind(detail::TweenCore& c, bool includeDelay);
    void Goto(detail::TweenCore& c, float seconds);
    void From(detail::TweenCore& c, bool isRelative);
    void StartupIfNeeded(detail::TweenCore& c);
    // Places `child` in `seq` as `how` says (`time` for At), its delay a gap
    // before it. False when it cannot go there.
    bool Place(detail::TweenCore& seq, detail::TweenCore& child, uint32_t childIndex, detail::SequencePlace how,
               float time = 0);
    // A callback (At or Append) or an interval (AppendInterval, PrependInterval).
    void PlaceCallback(detail::TweenCore& seq, detail::SequencePlace how, float time, std::function<void()> fn);
    void PlaceInterval(detail::TweenCore& seq, detail::SequencePlace how, float seconds);
    float FullDuration(const detail::TweenCore& c) const;

    // Kills every tween whose target is `target` (or, for a game object, one
    // of its components). Returns how many.
    int KillTweensOf(const Object* target, bool complete);
    int KillAll(bool complete);
    // Kills (completing first if asked) every top-level tween `which` picks; returns how many.
    int KillWhere(const std::function<bool(const detail::TweenCore&)>& which, bool complete);
    bool IsTweening(const Object* target);

    // Tweens alive, and cores held in the pool.
    size_t ActiveCount() const { return activeCount_; }
    size_t PooledCount() const { return cores_.size() - 1; }

    // Advances every tween by this frame's time, as the frame's tween stage
    // does (a benchmark calls it to time tweens alone).
    void Update();

private:
    void Advance(detail::TweenCore& c, float dt);
    void GotoFull(detail::TweenCore& c, float full, bool fire);
    void GotoSequence(detail::TweenCore& c, float full, bool fire);
    void RenderChildren(detail::TweenCore& seq, float loopPos, int loopIndex, bool fire);
    void ChildGoto(detail::TweenCore& c, float local, bool fire);
    // A child's length on its parent's timeline: 0 for a speed-based tween
    // that has not read its start value yet.
    float PlacedLength(const detail::TweenCore& child) const;
    // Lays out the entry at `pos` after those before it, updating the running
    // length and last insert time of `seq`.
    void LayOut(detail::TweenCore& seq, size_t pos);
    // Lays the whole timeline out again from the entries' places.
    void Relayout(detail::TweenCore& seq);
    // Lays `seq` out again when the child at `pos` changed its length.
    void RelayoutIfResized(detail::TweenCore& seq, size_t pos);
    // Every child of a sequence back to its start, silently, last first.
    void ChildrenToStart(detail::TweenCore& c);
    // A tween's start values, or a sequence's children at theirs.
    void BackToStart(detail::TweenCore& c);
    void Startup(detail::TweenCore& c);
    void Apply(detail::TweenCore& c, int loopIndex, float t);
    float EaseAt(const detail::TweenCore& c, float t) const;
    Vector4 Read(detail::TweenCore& c);
    void Write(detail::TweenCore& c, const Vector4& v);
    bool TargetAlive(const detail::TweenCore& c) const;
    void Fire(detail::TweenCore& c, std::function<void()>& fn, const char* what);
    void Recycle(uint32_t index);
    void Flush();

    World& world_;
    std::vector<std::unique_ptr<detail::TweenCore>> cores_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;   // top-level tweens, in creation order
    std::vector<uint32_t> pending_;  // made during the update; join after it
    std::vector<uint32_t> dead_;     // killed, recycled after the update
    size_t activeCount_ = 0;
    bool updating_ = false;
    int system_ = 0;
};

namespace detail {
// Path geometry (Path.cpp).
void BuildPath(PathData& p, const Vector3& start);
Vector3 PathPoint(const PathData& p, float share);  // share of the length, 0..1
}  // namespace detail

}  // namespace engine
