/*
 * Builds and tears down the engine state around each test and advances it by fixed frames. SetUp
 * resets the process-wide stores first and creates the world last, so objects start from
 * registered types, a known seed and empty preferences.
 */
#include "tests/support/Harness.h"

#include <cmath>

#include "engine/prefs/Prefs.h"
#include "game/Components.h"
#include "game/persistence/DataDistributor.h"

namespace testing_support {

void EngineTest::SetUp() {
    engine::Log::SetStderrEnabled(false);
    RegisterGameTypes();
    engine::Random::InitState(kSeed);
    engine::Assets::ClearVirtualFiles();
    engine::Prefs::UseInMemory();  // every test starts with an empty store and never touches the player's
    Quorvi::SDK::Systems::DataDistributor::ResetForTests();  // no listeners from an earlier test
    world_ = std::make_unique<engine::World>();
}

void EngineTest::TearDown() {
    // The world goes first, while stderr logging is still off, so anything logged during its
    // destruction stays out of the test output.
    world_.reset();
    engine::Assets::ClearVirtualFiles();
    engine::Prefs::UseInMemory();
    engine::Log::SetStderrEnabled(true);
}

void EngineTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Frame(frameDelta);
}

void EngineTest::StepSeconds(float seconds) {
    // The small subtraction absorbs float error: 0.3 / 0.02 may land just above 15 and would
    // otherwise round up to 16. A true fraction still rounds up, 2.5 to 3.
    int frames = static_cast<int>(std::ceil(seconds / frameDelta - 1e-4f));
    Step(frames < 0 ? 0 : frames);
}

engine::GameObject* EngineTest::Make(const std::string& name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

bool EngineTest::LoadScene(const std::string& json, const std::string& name, engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadSceneFromJson(name, json, mode);
}

}  // namespace testing_support
