#pragma once
// DisableWhenOffScreen: switches an obstacle off once the race camera has
// left it behind, so the track behind the player costs nothing.
//
// On its first frame it takes the camera controller's main camera; without
// one it never starts and leaves the object on. Otherwise a loop checks at
// once and then every `waitTime` seconds (scaled time): the object is
// deactivated when it is at least `cameraToObstacleDistanceMin` metres from
// the camera and the cosine between the camera's view direction and the
// direction to the object is at most `cameraToObstacleDotMax` (both bounds
// inclusive). Nothing switches it back on.
//
// The loop runs while the component stays enabled (its own object being
// switched off does not end it), and ends once the component is disabled,
// destroyed (the destroy cancellation ends the wait at once) or the camera is
// gone.
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"

class DisableWhenOffScreen : public engine::Behaviour {
public:
    // ---- designer data ----
    float waitTime = 1;                       // seconds between two checks
    float cameraToObstacleDotMax = 0.6f;      // cosine at or below which the object counts as out of view
    float cameraToObstacleDistanceMin = 10;   // metres; nearer objects are never switched off

    // ---- runtime ----
    engine::Ref<engine::Transform> cameraTransform;  // the main camera's, taken on the first frame
    engine::CancellationTokenSource destroyCancellation;

    void Start() override;
    void OnDestroy() override;

    engine::Task<> MainLoop(engine::CancellationToken token);
    void OffScreenCheck();

    bool LoopRunning() const { return loop_.IsValid() && !loop_.IsCompleted(); }

    // "loopRunning".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("waitTime", &DisableWhenOffScreen::waitTime)
            .Add("cameraToObstacleDotMax", &DisableWhenOffScreen::cameraToObstacleDotMax)
            .Add("cameraToObstacleDistanceMin", &DisableWhenOffScreen::cameraToObstacleDistanceMin);
    }

private:
    engine::Task<> loop_;
};
