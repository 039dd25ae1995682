/*
 * Covers components made on demand on a shared object named "SSingletonContainer", which lives in
 * the DontDestroyOnLoad scene. I() makes the component if none is registered, Existing() only
 * asks, and AddSingleton() adds another one regardless. The tests compare addresses and count
 * containers across scene loads and destruction, with a Step() after each Destroy() before they
 * look at the result.
 */
#include <gmock/gmock.h>

#include "game/core/SSingleton.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using QuorviLab::Utility::Singleton::SSingleton;
using QuorviLab::Utility::Singleton::SSingletonContainer;

namespace {

struct Runner : SSingleton<Runner> {
    int awakes = 0;
    void Awake() override { ++awakes; }
};
struct Input : SSingleton<Input> {};

class SSingletonTest : public EngineTest {
protected:
    // Searches the world by object name and not through a singleton, so it also finds a container
    // that new singletons no longer join.
    std::vector<GameObject*> Containers() {
        std::vector<GameObject*> out;
        world().ForEachSceneObject([&](GameObject* g) {
            if (g->name() == "SSingletonContainer") out.push_back(g);
        });
        return out;
    }
};

}  // namespace

TEST_F(SSingletonTest, OnDemandSingletonsShareOneSurvivingContainer) {
    // Asked before the first I(), which would itself create the instance; the empty container list
    // then shows that asking created nothing.
    EXPECT_FALSE(Runner::Existing());
    EXPECT_TRUE(Containers().empty());

    Runner* runner = Runner::I();
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(Runner::Existing());
    EXPECT_EQ(runner->awakes, 1);
    EXPECT_EQ(Runner::I(), runner);
    Input* input = Input::I();
    ASSERT_NE(input, nullptr);

    auto containers = Containers();
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_EQ(runner->gameObject(), containers[0]);
    EXPECT_EQ(input->gameObject(), containers[0]);
    EXPECT_EQ(containers[0]->scene()->name(), "DontDestroyOnLoad");

    ASSERT_TRUE(LoadScene(R"({"objects": []})", "Next"));
    EXPECT_EQ(Runner::I(), runner);
    EXPECT_EQ(Input::I(), input);
    EXPECT_EQ(Containers().size(), 1u);
}

TEST_F(SSingletonTest, DestroyingOneMakesTheNextOnDemandSingletonStartASecondContainer) {
    Runner* runner = Runner::I();
    Input* input = Input::I();
    GameObject* oldContainer = runner->gameObject();

    // Only the component goes, not its object. Runner stays on the old container while the new
    // Input gets its own, which makes the two containers counted at the end.
    Destroy(input);
    Step(1);
    EXPECT_FALSE(Input::Existing());
    EXPECT_EQ(Runner::I(), runner) << "the other one lives on the old container";

    Input* again = Input::I();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->gameObject(), oldContainer);
    EXPECT_EQ(again->gameObject()->name(), "SSingletonContainer");
    EXPECT_EQ(again->gameObject()->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(Containers().size(), 2u);
}

TEST_F(SSingletonTest, DestroyingAnExtraComponentLeavesTheInstanceRegistered) {
    Runner* runner = Runner::I();
    // The extra component wakes while the first is registered and must not take its place; nor may
    // its destruction clear the registration, or the next I() would make another Runner.
    Runner* extra = SSingletonContainer::AddSingleton<Runner>();
    ASSERT_NE(extra, runner) << "AddSingleton always adds";
    EXPECT_EQ(Runner::I(), runner);

    Destroy(extra);
    Step(1);
    EXPECT_EQ(Runner::I(), runner) << "no second Runner is made while the first lives";
    EXPECT_EQ(FindObjectsOfType<Runner>().size(), 1u);
}
