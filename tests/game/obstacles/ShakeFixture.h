#pragma once
// A level with what the camera shake needs: a game manager whose racer
// register holds the player's car, and a camera rig (controller, race
// camera, and a shaker on a child object). The rig does not follow the car,
// so positions stay where a test puts them. Each part can be left out.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/RenderComponents.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/GameStateModule.h"
#include "game/flow/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/CameraShaker.h"
#include "tests/support/Harness.h"

namespace obstacles_test {

// Stands in for the shaker where a test only counts the shakes asked for.
class RecordingShaker : public engine::Behaviour, public Quorvi::ProjectSpecific::ICameraShaker {
public:
    std::vector<float> shakes;
    void StartShake(float magnitude) override { shakes.push_back(magnitude); }
};

class ShakeTest : public testing_support::EngineTest {
protected:
    // The game manager and its racer register; with `withPlayer`, a player's car at `at`.
    void MakePlayer(const engine::Vector3& at = {0, 0, 0}, bool withPlayer = true) {
        gm = MakeWith<Quorvi::SDK::Systems::GameManager>("GameManager");
        racers = MakeWith<Quorvi::Trundle::Core::GameStateModule>("Racers");
        gm->gameStateModule = racers;
        if (!withPlayer) return;
        player = MakeWith<CarModifiers>("Player Car");
        player->transform()->SetPosition(at);
        racers->player = player;
    }

    // The camera rig at `at`, looking along +z; its shaker shakes for `shakeSeconds`
    // with a flat curve (the first key takes each shake's magnitude).
    void MakeRig(const engine::Vector3& at = {0, 0, 0}, float shakeSeconds = 0.5f) {
        rig = Make("Rig");
        rig->transform()->SetPosition(at);
        controller = rig->AddComponent<Quorvi::ProjectSpecific::CameraController>();
        camera = MakeWith<engine::Camera>("Race Camera", rig);
        shaker = MakeWith<CameraShaker>("Shake", camera->gameObject());
        shaker->shake.keys = {{0, 1}, {shakeSeconds, 1}};
        controller->mainCamera = camera;
        controller->shaker = shaker;
    }

    // The rig's shakes recorded instead of played.
    RecordingShaker* RecordShakes() {
        recorder = MakeWith<RecordingShaker>("Recorder", rig);
        controller->shaker = recorder;
        return recorder;
    }

    engine::Vector3 Offset() const { return shaker->transform()->localPosition(); }

    Quorvi::SDK::Systems::GameManager* gm = nullptr;
    Quorvi::Trundle::Core::GameStateModule* racers = nullptr;
    CarModifiers* player = nullptr;
    engine::GameObject* rig = nullptr;
    Quorvi::ProjectSpecific::CameraController* controller = nullptr;
    engine::Camera* camera = nullptr;
    CameraShaker* shaker = nullptr;
    RecordingShaker* recorder = nullptr;
};

}  // namespace obstacles_test
