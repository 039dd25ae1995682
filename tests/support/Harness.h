#pragma once
// The test harness: a fresh engine per test, an empty in-memory preference
// store, a captured log, a fixed seed and fixed-step stepping. Derive a fixture from EngineTest:
//
//     TEST_F(EngineTest, ADudeJoinsTheCar) {
//         auto* car = Make("Car");
//         ...
//         Step(10);
//         EXPECT_TRUE(log.Contains("..."));
//     }
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Assets.h"

namespace testing_support {

inline constexpr uint32_t kSeed = 20261222u;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of frameDelta seconds (one fixed step each by default).
    void Step(int frames = 1);
    // Runs whole frames until at least `seconds` of frame time have passed.
    void StepSeconds(float seconds);

    // An empty active object in the active scene, optionally under a parent.
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr);
    // An object with one component of type T.
    template <typename T>
    T* MakeWith(const std::string& name, engine::GameObject* parent = nullptr) {
        return Make(name, parent)->AddComponent<T>();
    }

    // Loads a scene from JSON text, as a scene file would be. Returns false
    // when the loader rejects it (the reason is in `log`).
    bool LoadScene(const std::string& json, const std::string& name = "Test",
                   engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    // Makes a file visible to the asset loader for this test only.
    void AddFile(const std::string& path, const std::string& text) { engine::Assets::AddVirtualFile(path, text); }

    engine::World& world() { return *world_; }

    float frameDelta = 0.02f;
    engine::LogCapture log;

private:
    std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
