// The crowd sample level, played as a new player would: from an empty store
// the boot scene loads Tutorial1, the held steering starts the race and the
// car, driven straight, gathers the road dudes on its line.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Autostart.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/PusherPoint.h"
#include "game/flow/GameplayContainer.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using Quorvi::Trundle::PusherPoint;
using Quorvi::Trundle::PusherPointManager;
using Quorvi::Trundle::Gameplay::Chunk;

class Tutorial1CrowdTest : public flow_test::FlowTest {};

TEST_F(Tutorial1CrowdTest, DrivenStraightFromBootTheCarGathersTheRoadDudesOnItsLine) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
    HoldSteeringFromFirstFrame(world());
    StepSeconds(1.f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Tutorial1");
    engine::Input::SetSteering(0, 0);  // the race has started; straight on from here

    engine::GameObject* car = engine::GameObject::Find("Car");
    ASSERT_NE(car, nullptr);
    auto* modifiers = car->GetComponent<CarModifiers>();
    auto* connector = car->GetComponent<MobsConnector>();
    ASSERT_TRUE(modifiers && connector);
    auto* content = engine::GameObject::Find("Level");
    ASSERT_NE(content, nullptr);
    std::vector<Chunk*> chunks = content->GetComponentsInChildren<Chunk>(true);
    ASSERT_EQ(chunks.size(), 20u);
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](Chunk* a, Chunk* b) { return a->transform()->position().z < b->transform()->position().z; });

    int previous = modifiers->DudesCount();
    int reached8At = -1;
    for (int second = 1; second <= 25; ++second) {
        StepSeconds(1.f);
        // Chunks are shown in track order: the shown ones are always the front of the track.
        size_t shown = 0;
        while (shown < chunks.size() && chunks[shown]->gameObject()->activeSelf()) ++shown;
        for (size_t i = shown; i < chunks.size(); ++i)
            EXPECT_FALSE(chunks[i]->gameObject()->activeSelf()) << "chunk " << i << " shown before chunk " << shown;
        EXPECT_GE(modifiers->DudesCount(), previous) << "nothing on this road takes dudes off";
        previous = modifiers->DudesCount();
        if (reached8At < 0 && previous >= 8) reached8At = second;
    }
    EXPECT_GT(reached8At, 0) << "only " << previous << " dudes joined in 25 s";
    EXPECT_TRUE(chunks.back()->gameObject()->activeSelf()) << "the car drove the whole road";

    // Every dude that joined runs under the car's pusher container, on a point of its own.
    ASSERT_EQ(modifiers->dudeslist.size(), static_cast<size_t>(modifiers->DudesCount()));
    PusherPointManager* points = connector->PusherPoints();
    for (auto& ref : modifiers->dudeslist) {
        JointHolder* dude = ref.Get();
        ASSERT_NE(dude, nullptr);
        EXPECT_EQ(dude->transform()->parent(), connector->pusherContainer.Get()) << dude->name();
        EXPECT_EQ(std::count_if(points->points.begin(), points->points.end(),
                                [&](auto& p) { return p.Get() && p->Pusher() == dude; }),
                  1)
            << dude->name();
    }
}

}  // namespace
