// The dude prefab's contract with game code: an idle figure that a "Run"
// trigger sets running, its pace following the "RunSpeed" float.
#include "engine/anim/Ragdoll.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace anim_test {
namespace {

// Loads the real dude prefab, puts a copy on a navigation surface and drives it through its two
// animator parameters. The surface is made before the copy so that the agent has something to
// stand on. Finally the log must hold no warnings or errors, so bad names in the prefab's assets
// would fail here too.
TEST_F(AnimTest, TheDudeIdlesRunsOnTheRunTriggerAndPacesByRunSpeed) {
    MakeWith<NavMeshSurface>("Road")->size = {10, 0.2f, 10};
    GameObject* prefab = Assets::LoadPrefab("prefabs/Dude.json");
    ASSERT_NE(prefab, nullptr);
    GameObject* dude = Instantiate(prefab);
    auto* animator = dude->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_NE(dude->GetComponent<Ragdoll>(), nullptr);
    EXPECT_NE(dude->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_EQ(dude->GetComponent<Figure>()->BoneCount(), 13);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Run");
    Step(10);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    // Measured while already in Run, so the difference is pure playback: 0.2 s at half pace gives
    // 0.1.
    float before = animator->StateTime();
    animator->SetFloat("RunSpeed", 0.5f);
    Step(10);
    EXPECT_NEAR(animator->StateTime() - before, 0.1f, 1e-4f) << "half pace over 0.2 s";
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0)
        << (log.Entries().empty() ? "" : log.Entries().back().text);
    EXPECT_TRUE(dude->GetComponent<NavMeshAgent>()->isOnNavMesh());
}

}  // namespace
}  // namespace anim_test
