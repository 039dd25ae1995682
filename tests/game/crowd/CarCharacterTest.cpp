// Characters, controllers, adapters and views of a car; the car prefab
// driven headless end to end.
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics.h"
#include "game/crowd/Characters.h"
#include "engine/ui/Joystick.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;
using namespace Quorvi;
using Trundle::Enums::MaterialColorType;

// An adapter that writes down what it is asked.
class SpyAdapter : public Trundle::CarAdapter {
public:
    // Calls are kept in the order they arrive, so comparing the whole vector checks the order, the
    // number and the values of the calls in one go.
    std::vector<std::string> calls;
    // The "{}" format prints a float in its shortest form: 1.0f is written "V 1" or "H 1", not
    // "1.000000", and the expected strings depend on it.
    void SetHorizontalAxis(float h) override { calls.push_back("H " + fmt::format("{}", h)); }
    void SetVerticalAxis(float v) override { calls.push_back("V " + fmt::format("{}", v)); }
    void SetTopSpeed(float s) override { calls.push_back("Top " + fmt::format("{}", s)); }
    void SetSteerAngle(float a) override { calls.push_back("Steer " + fmt::format("{}", a)); }
};

class FixedInput : public VizuDide::InputAdapter {
public:
    // v stays 0 in these tests, yet the car is still told "V 1": the throttle does not come from
    // the input.
    float h = 0, v = 0;
    float GetHorizontalAxis() override { return h; }
    float GetVerticalAxis() override { return v; }
};

using CarCharacterTest = testing_support::EngineTest;

// The -1 passed as the vertical axis must not come through: the adapter gets 1 in its place, and
// gets it before the steering value.
TEST_F(CarCharacterTest, TheCarCharacterDrivesAtFullThrottleWithTheSteeringOnly) {
    auto* car = MakeWith<Trundle::CarCharacter>("Car");
    car->ReceiveInput({0.3f, -1});  // no adapter: ignored
    auto* spy = car->gameObject()->AddComponent<SpyAdapter>();
    car->adapter = spy;
    car->ReceiveInput({0.3f, -1});
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"V 1", "H 0.3"}));
}

// The spy sees what the model reports each frame: top speed first, then steering. With these
// settings Top 10 is minSpeed and Steer 20 is maxSteerAngle.
TEST_F(CarCharacterTest, EveryFrameTheModelWritesTopSpeedAndSteeringIntoTheCar) {
    auto* car = MakeWith<Trundle::CarCharacter>("Car");
    auto* spy = car->gameObject()->AddComponent<SpyAdapter>();
    auto* m = car->gameObject()->AddComponent<CarModifiers>();
    car->adapter = spy;
    car->modifiers = m;
    m->minSpeed = 10;
    m->maxDudesCount = 10;
    m->maxSteerAngle = 20;
    m->minSteerAngle = 5;
    Step();
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"Top 0", "Steer 20"})) << "a stopped car gets top speed 0";
    m->SetIsMoving(true);
    // The first frame's two calls are dropped, so the next comparison covers exactly one frame.
    spy->calls.clear();
    Step();
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"Top 10", "Steer 20"}));
}

TEST_F(CarCharacterTest, TheBaseCharacterOnlyLogsItsInput) {
    auto* c = MakeWith<SDK::VizuDide::GameCharacter>("Walker");
    Step(3);  // engine time 0.06
    c->ReceiveInput({1, 1});
    // The expected text is built from the same Time::time as the logged one, so the float is
    // printed the same way on both sides.
    EXPECT_TRUE(log.Contains(LogLevel::Info, fmt::format("Game Character: ReceiveInput {}", Time::time)));
}

// One spy stays on the car while the input source changes under it. Each physics step with a
// source adds one "V", "H" pair, so the length of the list also tells how many steps fed the
// character.
TEST_F(CarCharacterTest, ControllersFeedTheirSourceToTheCharacterEveryPhysicsStep) {
    auto* car = MakeWith<Trundle::CarCharacter>("Car");
    auto* spy = car->gameObject()->AddComponent<SpyAdapter>();
    car->adapter = spy;
    auto* player = car->gameObject()->AddComponent<SDK::VizuDide::PlayerController>();
    player->character = car;
    Step();  // no input: nothing
    EXPECT_TRUE(spy->calls.empty());
    auto* in = car->gameObject()->AddComponent<FixedInput>();
    in->h = -0.5f;
    player->input = in;
    // Two steps give two pairs: the input is read again on each step, not only when it changes.
    Step(2);
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"V 1", "H -0.5", "V 1", "H -0.5"}));
    // A plain adapter: a car that never steers.
    player->input = car->gameObject()->AddComponent<VizuDide::InputAdapter>();
    spy->calls.clear();
    Step();
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"V 1", "H 0"}));
    // A bot's controller reads its brain the same way; CarBrain never steers.
    player->SetEnabled(false);
    // The player's controller had to be switched off first. Both controllers feed the same
    // character, so its pairs would be mixed with those of the bot.
    auto* ai = car->gameObject()->AddComponent<GameplayFramework::Core::AiController>();
    ai->character = car;
    ai->input = car->gameObject()->AddComponent<Trundle::CarBrain>();
    spy->calls.clear();
    // The step that starts the controller feeds nothing, so two steps leave a single pair.
    Step(2);  // the first frame starts it
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"V 1", "H 0"}));
}

// Toggle and ChangeColor on the view must reach three places: the car model, the connector and
// each side dude's AnimatorView. The dude comes from the prefab, so its real animator states are
// used.
TEST_F(CarCharacterTest, TheViewSwitchesTheCarAndItsAnimationsAndColoursThem) {
    GameObject* go = Make("Car");
    auto* view = go->AddComponent<GameplayFramework::Core::CarCharacterView>();
    auto* m = go->AddComponent<CarModifiers>();
    auto* connector = go->AddComponent<MobsConnector>();
    view->modifiers = m;
    view->mobsConnector = connector;
    MakeWith<NavMeshSurface>("Road")->size = {10, 0.2f, 10};  // the dude's agent stands on it
    GameObject* side = Instantiate(Assets::LoadPrefab("prefabs/Dude.json"));
    auto* anim = side->GetComponent<Animator>();
    auto* av = side->AddComponent<AnimatorView>();
    av->animator = anim;
    av->trigger = "Run";
    av->colorChanger = side->AddComponent<ColorPusherChanger>();
    view->animationViews = {av, nullptr};  // an absent view is skipped
    view->Toggle(true);
    EXPECT_TRUE(m->IsMoving());
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(anim->GetBool("Run")) << "switching on sets the trigger";
    // The trigger only asks for the state; the animator needs some frames to change to "Run".
    Step(10);
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    view->Toggle(false);
    EXPECT_FALSE(m->IsMoving());
    EXPECT_FALSE(anim->enabled());
    EXPECT_FALSE(anim->GetBool("Run")) << "switching off sets no trigger";
    view->ChangeColor(MaterialColorType::Violet);
    EXPECT_EQ(av->colorChanger->currentColor, MaterialColorType::Violet);
    EXPECT_EQ(connector->CarColor(), MaterialColorType::Violet);
    struct Case {
        // The animation speed is the car's speed divided by 30: 45 / 30 = 1.5, and a standing car
        // gives 0.
        float speed, runSpeed;
    } cases[] = {{30, 1}, {45, 1.5f}, {0, 0}};
    for (auto c : cases) {
        av->UpdateAnimationSpeed(c.speed);  // also while switched off
        EXPECT_FLOAT_EQ(anim->GetFloat("RunSpeed"), c.runSpeed) << c.speed;
    }
    // A dude's own animator follows the car the same way.
    auto* holder = side->AddComponent<JointHolder>();
    holder->ChangeAnimationSpeed(60);  // no animator: nothing
    holder->animator = anim;
    holder->ChangeAnimationSpeed(60);
    // The same division by 30 as in the view: 60 / 30 = 2.
    EXPECT_FLOAT_EQ(anim->GetFloat("RunSpeed"), 2.f);
}

// Set replaces a value and Change adds to it: 42 + 3 = 45 for the top speed, 20 - 5 = 15 for the
// steering angle.
TEST_F(CarCharacterTest, TheAdapterHandsSettingsAndSteeringToTheCarController) {
    GameObject* go = Make("Car");
    go->AddComponent<BoxCollider>();
    go->AddComponent<RigidBody>();
    auto* controller = go->AddComponent<CarController>();
    auto* a = go->AddComponent<Trundle::RacingStarterKitAdapter>();
    EXPECT_FLOAT_EQ(a->GetTopSpeed(), 0.f) << "no controller yet";
    a->carController = controller;
    a->SetTopSpeed(42);
    a->ChangeTopSpeed(3);
    a->SetSteerAngle(20);
    a->ChangeSteerAngle(-5);
    EXPECT_FLOAT_EQ(controller->topSpeed, 45.f);
    EXPECT_FLOAT_EQ(a->GetSteerAngle(), 15.f);
    Step();
    a->SetHorizontalAxis(-1);
    // The axis is a fraction of the steering angle: -1 * 15 = -15 degrees.
    EXPECT_NEAR(controller->CurrentSteerAngle(), -15.f, 1e-3f);
}

// ---- the prefab, end to end ----

class CarPrefabTest : public testing_support::EngineTest {
protected:
    // Builds the road, drops the car on it and starts the race, in that order: the car needs
    // ground to settle on, and it stands still until the view is switched on. The box is 1 m high
    // and centred at y = -0.5, so its top is at y = 0; along z it runs from -50 to 350.
    GameObject* SpawnCar() {
        GameObject* road = Make("Road");
        road->transform()->SetPosition({0, -0.5f, 150});
        road->AddComponent<BoxCollider>()->size = {60, 1, 400};
        GameObject* prefab = Assets::LoadPrefab("prefabs/Car.json");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_NE(prefab, nullptr);
        GameObject* car = Instantiate(prefab);
        // The scene's on-screen stick (read from the keys here).
        car->GetComponent<VizuDide::JoystickPackInputAdapter>()->joystick = MakeWith<Joystick>("Stick");
        Step(30);  // settle on the wheels
        // Toggle sets the model moving. Without it the model reports top speed 0 and the car would
        // not drive off.
        car->GetComponent<GameplayFramework::Core::CarCharacterView>()->Toggle(true);  // the race starts
        return car;
    }
    // The body's velocity is in m/s; times 3.6 gives km/h, the unit of the limits in these tests.
    float SpeedKmh(GameObject* car) { return math::Magnitude(car->GetComponent<RigidBody>()->velocity()) * 3.6f; }
};

// The second case gives 20 + 2 * 20 = 60 km/h, about 16.7 m/s. Twelve seconds cover at most some
// 200 m, so the car reaches its limit while there is still road ahead.
TEST_F(CarPrefabTest, MoreDudesGiveTheCarAHigherTopSpeed) {
    struct Case {
        int dudes;
        float topKmh;  // minSpeed 20 + 2 per dude
    } cases[] = {{0, 20}, {20, 60}};
    for (auto c : cases) {
        GameObject* car = SpawnCar();
        car->GetComponent<CarModifiers>()->SetDudesCount(c.dudes);
        StepSeconds(12);
        EXPECT_NEAR(SpeedKmh(car), c.topKmh, 1.5f) << c.dudes << " dudes";
        // The car has to go before the next case puts another one on the same spot.
        Destroy(car);
        Step();
    }
}

TEST_F(CarPrefabTest, TheJoystickSteersThePlayersCar) {
    GameObject* car = SpawnCar();
    car->GetComponent<CarModifiers>()->SetDudesCount(10);
    StepSeconds(3);
    // The key counts as held until it is set to false, so it is released at the end of the test
    // and does not go on steering.
    Input::SetKey("right", true);
    StepSeconds(1);
    EXPECT_GT(car->transform()->position().x, 0.5f);  // turned right
    // A forward.x of 0.2 is a heading of about 11.5 degrees to the right: the car has really
    // turned and not just slid sideways.
    EXPECT_GT(car->transform()->forward().x, 0.2f);
    Input::SetKey("right", false);
}

// The three phases share one car, so each must settle back at 40 km/h before the next one starts
// from it.
TEST_F(CarPrefabTest, ABoostPushesPastTheCapAndASlowDownSlowsTheCar) {
    GameObject* car = SpawnCar();
    auto* m = car->GetComponent<CarModifiers>();
    m->SetDudesCount(10);  // cap 40 km/h
    StepSeconds(6);
    EXPECT_NEAR(SpeedKmh(car), 40.f, 1.5f);
    m->SpeedUpCar();
    // The highest speed over 50 steps, one second, is kept, since the boost may already be fading
    // when the loop ends.
    float best = 0;
    for (int i = 0; i < 50; ++i) {
        Step();
        best = std::max(best, SpeedKmh(car));
    }
    // 45 lies well above the 41.5 that the check of the normal cap would still let pass.
    EXPECT_GT(best, 45.f);
    StepSeconds(4);
    EXPECT_NEAR(SpeedKmh(car), 40.f, 1.5f);
    m->SlowDownCar();  // halves the per-dude part: cap 30
    // Measured while the slow-down is still running: 20 + 20 * 0.5 = 30. Three seconds later it is
    // over and the car is back at its cap.
    StepSeconds(0.5f);
    EXPECT_NEAR(SpeedKmh(car), 30.f, 2.f);
    StepSeconds(3);
    EXPECT_NEAR(SpeedKmh(car), 40.f, 1.5f);
}

}  // namespace
