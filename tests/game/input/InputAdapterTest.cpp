// Steering adapters over the on-screen joystick.
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "game/input/InputAdapter.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;
using namespace VizuDide;
using InputAdapterTest = testing_support::EngineTest;

TEST_F(InputAdapterTest, WithoutAJoystickBothAxesReadZero) {
    auto* a = MakeWith<JoystickPackInputAdapter>("Adapter");
    // A key and a steering value are both active, so the zeros below come from the missing
    // joystick and not from a lack of input: the adapter does not fall back on either.
    Input::SetKey("right", true);
    Input::SetSteering(0.7f, -0.2f);
    Step();
    EXPECT_EQ(a->GetHorizontalAxis(), 0.f);
    EXPECT_EQ(a->GetVerticalAxis(), 0.f);
    InputAdapter* plain = MakeWith<InputAdapter>("Plain");
    EXPECT_EQ(plain->GetHorizontalAxis(), 0.f);
    EXPECT_EQ(plain->GetVerticalAxis(), 0.f);
}

TEST_F(InputAdapterTest, TheAdapterHandsOnTheJoysticksValues) {
    auto* a = MakeWith<JoystickPackInputAdapter>("Adapter");
    auto* stick = MakeWith<Joystick>("Stick");
    a->joystick = stick;
    Step();
    EXPECT_EQ(a->GetHorizontalAxis(), 0.f);  // released
    EXPECT_EQ(a->GetVerticalAxis(), 0.f);
    struct Case {
        const char* key;
        float h, v;
    } cases[] = {{"left", -1, 0}, {"d", 1, 0}, {"w", 0, 1}, {"down", 0, -1}};
    // The stick takes up key changes in its update, hence a Step after each press. The release
    // gets one as well, so that every case starts from a stick at rest.
    for (auto c : cases) {
        Input::SetKey(c.key, true);
        Step();
        EXPECT_FLOAT_EQ(a->GetHorizontalAxis(), stick->Horizontal()) << c.key;
        EXPECT_FLOAT_EQ(a->GetHorizontalAxis(), c.h) << c.key;
        EXPECT_FLOAT_EQ(a->GetVerticalAxis(), c.v) << c.key;
        Input::SetKey(c.key, false);
        Step();
    }
    // A diagonal reads on both axes; with snapping each reads a whole unit.
    Input::SetKey("right", true);
    Input::SetKey("up", true);
    Step();
    // The diagonal has length one, so each axis reads 1 / sqrt(2), about 0.7071.
    EXPECT_NEAR(a->GetHorizontalAxis(), 0.7071f, 1e-3f);
    // Snapping is applied when the value is read, so no Step is needed before the checks.
    stick->snapX = stick->snapY = true;
    EXPECT_FLOAT_EQ(a->GetHorizontalAxis(), 1.f);
    EXPECT_FLOAT_EQ(a->GetVerticalAxis(), 1.f);
}

// These static axes read the key state directly, without a joystick or a Step in between.
TEST_F(InputAdapterTest, TheNamedAxesFollowTheKeyboard) {
    EXPECT_FLOAT_EQ(InputManagerWrapper::GetHorizontalAxis(), 0.f);
    Input::SetKey("a", true);
    Input::SetKey("w", true);
    EXPECT_FLOAT_EQ(InputManagerWrapper::GetHorizontalAxis(), -1.f);
    EXPECT_FLOAT_EQ(InputManagerWrapper::GetVerticalAxis(), 1.f);
    // "a" still gives -1 and "right" adds +1, so the sum is 0.
    Input::SetKey("right", true);  // both ways at once cancel
    EXPECT_FLOAT_EQ(InputManagerWrapper::GetHorizontalAxis(), 0.f);
}

}  // namespace
