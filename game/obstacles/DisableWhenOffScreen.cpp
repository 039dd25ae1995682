/*
 * Compares the object's position with the main camera at intervals and deactivates the object once
 * it is far enough away and out of view. Start stores the camera's transform and launches
 * MainLoop, which calls OffScreenCheck before each wait. OnDestroy cancels the token those waits
 * hold.
 */
#include "game/obstacles/DisableWhenOffScreen.h"

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/RenderComponents.h"
#include "game/flow/CameraController.h"

void DisableWhenOffScreen::Start() {
    auto* cameras = Quorvi::ProjectSpecific::CameraController::I();
    engine::Camera* camera = cameras ? cameras->MainCamera() : nullptr;
    cameraTransform = camera ? camera->transform() : nullptr;
    if (!cameraTransform) return;
    loop_ = MainLoop(destroyCancellation.Token());
    loop_.Forget();
}

void DisableWhenOffScreen::OnDestroy() { destroyCancellation.Cancel(); }

engine::Task<> DisableWhenOffScreen::MainLoop(engine::CancellationToken token) {
    while (enabled() && cameraTransform) {
        OffScreenCheck();
        co_await engine::WaitForSeconds(waitTime, token);
    }
}

void DisableWhenOffScreen::OffScreenCheck() {
    engine::Transform* camera = cameraTransform.Get();
    if (!camera) return;
    const engine::Vector3 v = transform()->position() - camera->position();
    const engine::Vector3 d = engine::math::Normalized(v);
    // With the default limits, an object 20 m straight behind the camera gives a cosine of -1 and
    // is switched off. At 20 m straight ahead the cosine is 1, above 0.6, and it stays on.
    if (engine::math::Magnitude(v) >= cameraToObstacleDistanceMin &&
        engine::math::Dot(d, camera->forward()) <= cameraToObstacleDotMax)
        gameObject()->SetActive(false);
}

void DisableWhenOffScreen::ExposeState(engine::Json& out) const { out["loopRunning"] = LoopRunning(); }
