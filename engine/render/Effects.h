#pragma once
// Effects drawn over the opaque scene: particle systems, trails behind
// moving objects, and text labels placed in the 3D world.
//
// Scene-file names: "ParticleSystem", "TrailRenderer", "TextMesh".
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TextAnchor.h"
#include "engine/math/Math.h"

namespace engine {

// A burst: `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Reflect(Fields& f) { f.Add("time", &ParticleBurst::time).Add("count", &ParticleBurst::count); }
};

enum class SimulationSpace { Local, World };

// Round camera-facing particles, simulated on the CPU in scaled time and
// drawn in one instanced call per system. Particles leave from the object's
// position in a cone around its forward (+z) axis.
class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 2;               // seconds per cycle
    float startLifetime = 1;          // seconds
    float startSpeed = 3;             // metres per second
    float startSize = 0.3f;           // metres
    float endSize = 0.1f;             // metres, reached at the end of life
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};       // reached at the end of life
    float rateOverTime = 10;          // particles per second
    std::vector<ParticleBurst> bursts;
    float coneAngle = 25;             // degrees off the forward axis, 0 = a straight line
    float gravity = 0;                // metres per second squared, pulls along -y
    SimulationSpace simulationSpace = SimulationSpace::World;
    int maxParticles = 1000;
    int seed = 1;

    static void Reflect(Fields& f);

    void Play();
    // Stops emitting; particles alive keep going until they die unless `clear`.
    void Stop(bool clear = false);
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vector3 position;  // world, or local to the object in Local space
        Vector3 velocity;
        float age = 0, lifetime = 1;
    };
    const std::vector<Particle>& Particles() const { return particles_; }
    // A particle's world position, size and colour now.
    Vector3 WorldPosition(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    // Advances by dt seconds (Update does this with Time::deltaTime).
    void Simulate(float dt);

    // Runtime: set while a canvas draws this system (UiParticles); the 3D
    // renderer then skips it.
    bool drawnByUi = false;

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Spawn();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0, emitCarry_ = 0;
    uint32_t rng_ = 1;
    int listIndex_ = -1;
};

// A ribbon behind a moving object: points are dropped as it moves and fade
// out after `time` seconds. Drawn facing the camera, one call per trail.
class TrailRenderer : public Behaviour {
public:
    float time = 0.5f;                // seconds a point lives
    float startWidth = 0.5f;          // metres at the object
    float endWidth = 0;               // metres at the oldest point
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;   // metres between dropped points
    bool emitting = true;

    static void Reflect(Fields& f);

    struct Point {
        Vector3 position;
        float birth;  // Time::time when dropped
    };
    const std::vector<Point>& Points() const { return points_; }
    void Clear() { points_.clear(); }
    // Age of a point in seconds, 0..time.
    float AgeOf(const Point& p) const;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Point> points_;
    int listIndex_ = -1;
};

// Text in the world: a label over a racer, a number over a gate. Lines are
// laid out in the object's x/y plane, readable from its back side (a camera
// looking along +z at it) unless `faceCamera` turns it to the camera.
class TextMesh : public Behaviour {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 0.5f;       // metres, height of a capital letter
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool faceCamera = true;

    static void Reflect(Fields& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    int listIndex_ = -1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SimulationSpace,
                  {{engine::SimulationSpace::Local, "Local"}, {engine::SimulationSpace::World, "World"}});
