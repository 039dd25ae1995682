/*
 * Runs the particle and trail simulation and keeps the scene's lists of effects up to date. Each
 * component enters its RenderScene list in OnEnable and leaves it in OnDisable. Particles advance
 * in Update through Simulate(), which ages and moves the living before it emits new ones; trails
 * record timed positions in LateUpdate. Particle randomness comes from the per-system state rng_,
 * so the order of Spawn() calls decides the result.
 */
#include "engine/render/Effects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderScene.h"

namespace engine {

namespace {
// A linear congruential step that wraps modulo 2^32. The top 24 bits fit a float exactly, so the
// result is in [0, 1) and never rounds up to 1. From s = 0 the state becomes 1013904223, which
// shifts to 3960563 and yields about 0.236.
float Next01(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / float(1u << 24);
}
}  // namespace

// ---- ParticleSystem ----

void ParticleSystem::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("looping", &ParticleSystem::looping)
        .Add("duration", &ParticleSystem::duration)
        .Add("startLifetime", &ParticleSystem::startLifetime)
        .Add("startSpeed", &ParticleSystem::startSpeed)
        .Add("startSize", &ParticleSystem::startSize)
        .Add("endSize", &ParticleSystem::endSize)
        .Add("startColor", &ParticleSystem::startColor)
        .Add("endColor", &ParticleSystem::endColor)
        .Add("rateOverTime", &ParticleSystem::rateOverTime)
        .Add("bursts", &ParticleSystem::bursts)
        .Add("coneAngle", &ParticleSystem::coneAngle)
        .Add("gravity", &ParticleSystem::gravity)
        .Add("simulationSpace", &ParticleSystem::simulationSpace)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Add("seed", &ParticleSystem::seed);
}

void ParticleSystem::Awake() {
    // Must come before Play(), whose bursts at time 0 already draw from rng_. The multiplier is
    // odd, so different 32-bit seeds give different starting states.
    rng_ = static_cast<uint32_t>(seed) * 2654435761u + 7u;
    if (playOnAwake) Play();
}

// Does nothing while already playing. A restart rewinds the cycle but keeps living particles and
// the random state.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
    for (const ParticleBurst& b : bursts)  // bursts at time 0 leave at once
        if (b.time <= 0) Emit(b.count);
}

// Without clear, living particles carry on until they expire, because Simulate() moves them before
// it checks playing_.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
    // A direction in the cone around +z, uniform over the cap.
    float cosMax = std::cos(math::Clamp(coneAngle, 0.f, 180.f) * math::Deg2Rad);
    // Equal steps in z cover equal areas of a sphere, so a uniform z spreads directions evenly.
    // coneAngle is measured from the axis: 0 gives only +z, 90 a hemisphere, 180 the full sphere.
    float z = 1 - Next01(rng_) * (1 - cosMax);
    float r = std::sqrt(std::max(0.f, 1 - z * z));
    float a = Next01(rng_) * 2 * math::PI;
    Vector3 local{r * std::cos(a), r * std::sin(a), z};
    Particle p;
    // The floor keeps age / lifetime in SizeOf() and ColorOf() from dividing by zero.
    p.lifetime = std::max(startLifetime, 1e-3f);
    // World particles are detached from the object once spawned; local ones follow it, since
    // WorldPosition() applies the current transform.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform()->position();
        p.velocity = transform()->TransformDirection(local) * startSpeed;
    } else {
        p.position = {0, 0, 0};
        p.velocity = local * startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move; the dead are removed by swapping with the last.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // i is not advanced, so the particle moved into this slot is aged and moved in the
            // same step. Particle order is not preserved.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Local-space particles need gravity turned into the object's frame, so that they still
        // fall down in the world when the object is rotated.
        Vector3 g = simulationSpace == SimulationSpace::World ? Vector3(0, -gravity, 0)
                                                              : transform()->InverseTransformDirection({0, -gravity, 0});
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    float cycle = std::max(duration, 1e-3f);
    float before = cycleTime_, after = cycleTime_ + dt;
    // The fraction carries over so that the rate holds at any frame length: at 10 per second and
    // dt 0.25, 2.5 emits 2 and keeps 0.5, then 3.0 emits 3.
    emitCarry_ += std::max(rateOverTime, 0.f) * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= n;
    Emit(n);
    // The window excludes before and includes after, so a burst on a step boundary fires once.
    // Time 0 is left to Play() and to the wrap below.
    for (const ParticleBurst& b : bursts)
        if (b.time > 0 && b.time > before && b.time <= std::min(after, cycle)) Emit(b.count);
    cycleTime_ = after;
    if (cycleTime_ >= cycle) {
        if (!looping) {
            playing_ = false;
            return;
        }
        // With a cycle of 2, going from 1.9 by 0.3 fires bursts up to 2 above, wraps to about 0.2,
        // then fires those from 0 to 0.2 here.
        cycleTime_ = std::fmod(cycleTime_, cycle);
        for (const ParticleBurst& b : bursts)
            if (b.time <= cycleTime_) Emit(b.count);  // bursts at or before the wrap point of the new cycle
    }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return math::Lerp(startSize, endSize, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return math::Lerp(startColor, endColor, p.age / p.lifetime);
}

// Disabling keeps the living particles, whereas TrailRenderer::OnDisable() drops its points.
void ParticleSystem::OnEnable() { World::Current()->Service<RenderScene>().particleSystems.Add(this, listIndex_); }
void ParticleSystem::OnDisable() { World::Current()->Service<RenderScene>().particleSystems.Remove(listIndex_); }

// ---- TrailRenderer ----

void TrailRenderer::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Add("time", &TrailRenderer::time)
        .Add("startWidth", &TrailRenderer::startWidth)
        .Add("endWidth", &TrailRenderer::endWidth)
        .Add("startColor", &TrailRenderer::startColor)
        .Add("endColor", &TrailRenderer::endColor)
        .Add("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Add("emitting", &TrailRenderer::emitting);
}

// Time::time is the game clock, the bare time this trail's point lifetime. The inner max keeps the
// upper bound from falling below 0.
float TrailRenderer::AgeOf(const Point& p) const { return math::Clamp(Time::time - p.birth, 0.f, std::max(time, 0.f)); }

void TrailRenderer::LateUpdate() {
    float now = Time::time;
    // Oldest first; drop the expired ones from the front.
    size_t dead = 0;
    while (dead < points_.size() && now - points_[dead].birth > time) ++dead;
    points_.erase(points_.begin(), points_.begin() + static_cast<long>(dead));
    // Checked after the expiry, so a trail that stops emitting still runs out.
    if (!emitting) return;
    Vector3 here = transform()->position();
    if (points_.empty() || math::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
    else if (points_.size() >= 2)  // the head follows the object between drops
        points_.back().position = here;
}

void TrailRenderer::OnEnable() { World::Current()->Service<RenderScene>().trails.Add(this, listIndex_); }
void TrailRenderer::OnDisable() {
    World::Current()->Service<RenderScene>().trails.Remove(listIndex_);
    // A trail enabled again starts without points from its old place.
    points_.clear();
}

// ---- TextMesh ----

void TextMesh::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Add("text", &TextMesh::text)
        .Add("color", &TextMesh::color)
        .Add("characterSize", &TextMesh::characterSize)
        .Add("anchor", &TextMesh::anchor)
        .Add("faceCamera", &TextMesh::faceCamera);
}

void TextMesh::OnEnable() { World::Current()->Service<RenderScene>().texts.Add(this, listIndex_); }
void TextMesh::OnDisable() { World::Current()->Service<RenderScene>().texts.Remove(listIndex_); }

}  // namespace engine
