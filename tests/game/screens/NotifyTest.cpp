// The shop badge: shown only with a count, one shake loop while it is up.
#include "game/screens/Notify.h"

#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Trundle::UI::Notify;

// Feeds counts to a badge and checks its visibility, its text and its shake loop. A count above
// zero switches the badge on and starts a loop that shakes the icon at intervals; zero switches it
// off and ends both the loop and a shake in progress. The tests advance time in steps and look at
// the icon's tween to see where the loop stands.
class NotifyTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        badge = MakeWith<Notify>("Badge", canvas->gameObject());
        badge->shopIcon = MakeImage("Icon", badge->gameObject(), {0, 0}, {50, 50});
        badge->text = MakeText("Count", badge->gameObject());
        badge->duration = 0.5f;
        badge->intensity = 10;
        Step();
    }
    Notify* badge = nullptr;
};

TEST_F(NotifyTest, ZeroHidesTheBadgeAndTwoShowsItWithOneShakeLoop) {
    badge->SetNotifyCount(0);
    EXPECT_FALSE(badge->gameObject()->activeSelf());
    EXPECT_FALSE(badge->IsShaking());

    badge->SetNotifyCount(2);
    EXPECT_TRUE(badge->gameObject()->activeSelf());
    EXPECT_EQ(badge->text->text, "2");
    EXPECT_TRUE(badge->IsShaking());
    badge->SetNotifyCount(3);  // already up: the same loop goes on
    EXPECT_EQ(badge->LoopsStarted(), 1);
    engine::Json state;
    badge->ExposeState(state);
    EXPECT_EQ(state["Count"], 3);
}

TEST_F(NotifyTest, TheIconShakesEveryTwoSecondsAndStopsWhenTheBadgeGoesOff) {
    badge->SetNotifyCount(1);
    // Times from the start of the loop: at 0.2 s the 0.5 s shake is running, at 0.7 s it is over,
    // and at 2.1 s the next has begun.
    StepSeconds(0.2f);
    EXPECT_TRUE(badge->ShopIconTween());
    StepSeconds(0.5f);
    EXPECT_FALSE(badge->ShopIconTween()) << "one shake lasts `duration`";
    StepSeconds(1.4f);
    EXPECT_TRUE(badge->ShopIconTween()) << "the next shake two seconds after the first began";

    // The second shake would last until about 2.5 s, so this cuts it off half-way.
    badge->SetNotifyCount(0);
    EXPECT_FALSE(badge->ShopIconTween());
    EXPECT_FALSE(badge->IsShaking());
}

}  // namespace
}  // namespace screens_test
