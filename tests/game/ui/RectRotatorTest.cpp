// The UI rotator spins its rectangle at its speed, once however often it is
// told to play, and starts over from 0 after a stop or a disable.
#include "game/ui/RectRotator.h"

#include "engine/math/Math.h"
#include "tests/game/ui/WidgetFixture.h"

namespace widget_test {
namespace {

using Quorvi::UI::AddOns::RectRotator;

class RotatorTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        rotator = MakeWidget<RectRotator>("Rotator");
        wheel = MakeRect("Wheel", rotator->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 50});
        rotator->rotationRect = wheel;
        rotator->rotationSpeed = 90;
        rotator->Init();
        Step();
    }
    float WheelAngle() const { return engine::math::ToEuler(wheel->transform()->rotation()).z; }

    RectRotator* rotator = nullptr;
    engine::RectTransform* wheel = nullptr;
};

TEST_F(RotatorTest, PlayTwiceSpinsOnceAtItsSpeed) {
    rotator->Play();
    rotator->Play();
    StepSeconds(1.f);
    // One frame's turn of slack: the spin takes its first step when played.
    EXPECT_NEAR(rotator->Angle(), 90.f, 2.f);
    EXPECT_NEAR(WheelAngle(), rotator->Angle(), 0.01f);
    EXPECT_TRUE(rotator->IsPlaying());
}

TEST_F(RotatorTest, StopAndDisableEndTheSpinAndTheNextPlayStartsFromZero) {
    rotator->Play();
    StepSeconds(0.5f);
    rotator->Stop();
    const float held = WheelAngle();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(WheelAngle(), held);
    EXPECT_FALSE(rotator->IsPlaying());

    rotator->Play();
    EXPECT_LT(rotator->Angle(), 5.f) << "from 0 again";
    StepSeconds(0.2f);
    rotator->SetEnabled(false);
    EXPECT_FALSE(rotator->IsPlaying());
    const float stopped = rotator->Angle();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(rotator->Angle(), stopped);

    rotator->SetEnabled(true);
    rotator->Play();
    StepSeconds(0.2f);
    EXPECT_NEAR(rotator->Angle(), 18.f, 2.f);
}

}  // namespace
}  // namespace widget_test
