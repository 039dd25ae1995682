// Push points: the crowd fills from the front of the list and empties from
// its end; the hand joints never hold the car while their dude is animated.
#include "game/crowd/MaterialPresets.h"
#include "tests/game/crowd/CrowdFixture.h"

namespace {

using namespace crowd_test;

TEST_F(CrowdTest, TheFirstFreePointFillsAndTheLastOccupiedEmpties) {
    struct Case {
        const char* what;
        int points;
        std::vector<int> occupied;
        int empty;  // -1: none
        int last;   // -1: none
    } cases[] = {
        {"0, 1 and 3 taken", 4, {0, 1, 3}, 2, 3},
        {"all free", 4, {}, 0, -1},
        {"full", 3, {0, 1, 2}, -1, 2},
        {"no points", 0, {}, -1, -1},
    };
    for (const Case& c : cases) {
        TestCar car = MakeCar(c.what, true, c.points);
        for (int i : c.occupied) car.points[i]->SetPusher(MakeDude("D"));
        PusherPoint* p = reinterpret_cast<PusherPoint*>(1);
        EXPECT_EQ(car.manager->TryGetEmptyPoint(p), c.empty >= 0) << c.what;
        EXPECT_EQ(p, c.empty >= 0 ? car.points[c.empty] : nullptr) << c.what;
        p = reinterpret_cast<PusherPoint*>(1);
        EXPECT_EQ(car.manager->TryGetOccupiedPoint(p), c.last >= 0) << c.what;
        EXPECT_EQ(p, c.last >= 0 ? car.points[c.last] : nullptr) << c.what;
    }
}

TEST_F(CrowdTest, AJoiningDudeTakesTheGapAndARemovalTakesTheLastPoint) {
    TestCar car = MakeCar("Car", false, 4);
    for (int i = 0; i < 4; ++i) Attached("D" + std::to_string(i), car);
    car.points[2]->RemovePusher(ObstacleType::Wall);  // frees index 2; 0, 1, 3 stay taken
    ASSERT_FALSE(car.points[3]->IsAvailable());

    JointHolder* next = Attached("Next", car);
    EXPECT_EQ(car.points[2]->Pusher(), next);

    auto* spawner = car.root->AddComponent<PusherSpawner>();
    spawner->points = car.manager;
    spawner->Remove(1, ObstacleType::Kicker);
    EXPECT_TRUE(car.points[3]->IsAvailable());
    EXPECT_FALSE(car.points[2]->IsAvailable());
}

// The car drifts at 5 m/s; dudes flying in and gripping must not change that.
// A joint switched on with an unsimulated body (or none) would pin the car
// to the world; the point keeps such joints off and only records the hands.
TEST_F(CrowdTest, GrippingDudesNeitherHoldNorPushTheCar) {
    TestCar car = MakeCar("Car", true, 3);
    Step();
    car.body->SetVelocity({0, 0, 5});
    JointHolder* a = Attached("A", car);
    JointHolder* b = Attached("B", car);
    StepSeconds(0.5f);
    EXPECT_NEAR(car.body->velocity().z, 5.f, 1e-3f);
    EXPECT_NEAR(car.body->velocity().y, 0.f, 1e-3f);
    EXPECT_NEAR(car.body->angularVelocity().x, 0.f, 1e-4f);
    for (JointHolder* d : {a, b}) {
        EXPECT_EQ(d->state(), JointHolder::State::Attached);
        EXPECT_FALSE(Twin(d)->activeSelf()) << "the twin stays off while gripping";
    }
    for (PusherPoint* p : car.points)
        for (auto& j : p->joints) EXPECT_FALSE(j->enabled());
}

TEST_F(CrowdTest, AColourBeyondThePresetsLeavesTheSkinsWithoutAMaterial) {
    AddFile("materials/Blue.json", R"({"type": "Material", "fields": {"color": "#0000FF"}})");
    AddFile("materials/Red.json", R"({"type": "Material", "fields": {"color": "#FF0000"}})");
    AddFile("data/TestColors.json", R"({"type": "MaterialPresets", "fields": {"materials":
        [null, {"asset": "materials/Blue.json"}, {"asset": "materials/Red.json"}]}})");
    auto* presets = engine::Assets::Load<Quorvi::Trundle::MaterialPresets>("data/TestColors.json");
    ASSERT_NE(presets, nullptr);
    engine::Material* blueMat = engine::Assets::Load<engine::Material>("materials/Blue.json");
    engine::Material* redMat = engine::Assets::Load<engine::Material>("materials/Red.json");
    JointHolder* d = MakeDude("D");
    ColorPusherChanger* c = d->ColorChanger();
    c->presets = presets;
    ASSERT_FALSE(c->skins.empty());
    using Quorvi::Trundle::Enums::MaterialColorType;
    struct Case {
        int color;
        engine::Material* expected;
    } cases[] = {{2, redMat}, {1, blueMat}, {3, nullptr}, {-1, nullptr}, {8, nullptr}};
    for (auto k : cases) {
        c->SetColor(static_cast<MaterialColorType>(k.color));
        for (auto& s : c->skins) EXPECT_EQ(s->sharedMaterial.Get(), k.expected) << "colour " << k.color;
    }
}

}  // namespace
