// The input state as game code reads it, fed the way the window, the
// joystick and a script feed it.
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;

namespace {

// Reads the key and pointer edges in Update, frame by frame.
struct KeyWatcher : Behaviour {
    std::string key = "space";
    std::vector<std::string> seen;  // "down held", "held", "up", "" per frame
    // Adds one entry per frame, empty when nothing happened, so entry n belongs to frame n + 1.
    // The last blank is cut off, which makes a press read as "down held".
    void Update() override {
        std::string s;
        if (Input::GetKeyDown(key)) s += "down ";
        if (Input::GetKey(key)) s += "held ";
        if (Input::GetKeyUp(key)) s += "up ";
        if (Input::GetPointerDown()) s += "pdown ";
        if (Input::GetPointer()) s += "pheld ";
        if (Input::GetPointerUp()) s += "pup ";
        if (!s.empty()) s.pop_back();
        seen.push_back(s);
    }
};

// Feeds at the input stage, as the window and the script do.
class InputTest : public EngineTest {
protected:
    // The system stays registered and compares the frame count each time, so f acts only in the
    // given frame, counted from 1. The input stage comes before Update, so the watcher sees the
    // change in that same frame.
    void FeedAtFrame(int frame, std::function<void()> f) {
        world().AddSystem(Stage::Input, [frame, f] {
            if (Time::frameCount == frame) f();
        });
    }
};

}  // namespace

TEST_F(InputTest, KeyEdgesLastOneFrameAndHoldingLastsUntilReleased) {
    auto* w = MakeWith<KeyWatcher>("Watcher");
    FeedAtFrame(2, [] { Input::SetKey("space", true); });
    FeedAtFrame(4, [] { Input::SetKey("space", false); });
    Step(5);
    // Pressed in frame 2 and released in frame 4: the release frame shows the edge alone, because
    // the key no longer counts as held.
    EXPECT_EQ(w->seen, (std::vector<std::string>{"", "down held", "held", "up", ""}));
}

TEST_F(InputTest, PressAndReleaseInOneFrameReadAsBothEdgesWithoutHolding) {
    auto* w = MakeWith<KeyWatcher>("Watcher");
    // By the time Update runs the key is up again, so GetKey is false, but neither edge may be
    // lost.
    FeedAtFrame(1, [] {
        Input::SetKey("space", true);
        Input::SetKey("space", false);
    });
    Step(2);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"down up", ""}));
}

TEST_F(InputTest, FeedingBetweenFramesCountsForTheNextFrame) {
    auto* w = MakeWith<KeyWatcher>("Watcher");
    Step(1);
    // The held state changes at once while the edge waits for the next frame, where the watcher
    // must still find it.
    Input::SetKey("SPACE", true);  // names are matched without regard to case
    EXPECT_FALSE(Input::GetKeyDown("space")) << "the edge belongs to the coming frame";
    EXPECT_TRUE(Input::GetKey("space"));
    Step(2);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"", "down held", "held"}));
    // The key was fed in capitals but is listed in lower case.
    EXPECT_EQ(Input::HeldKeys(), std::vector<std::string>{"space"});
}

TEST_F(InputTest, RepeatedFeedsChangeNothing) {
    auto* w = MakeWith<KeyWatcher>("Watcher");
    FeedAtFrame(1, [] { Input::SetKey("space", true); });
    FeedAtFrame(2, [] { Input::SetKey("space", true); });  // still held: no second press
    FeedAtFrame(3, [] { Input::SetKey("a", false); });      // never pressed: nothing
    Step(3);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"down held", "held", "held"}));
    EXPECT_FALSE(Input::GetKeyUp("a"));
    EXPECT_EQ(Input::HeldKeys(), std::vector<std::string>{"space"});
}

TEST_F(InputTest, PointerFollowsTheSameFrameRulesAndKeepsItsPosition) {
    auto* w = MakeWith<KeyWatcher>("Watcher");
    FeedAtFrame(1, [] { Input::SetPointer(true, {10, 20}); });
    // Moving the pointer makes no edge, so frame 2 reads only as held. The release in frame 3
    // brings its own position, which is still there after frame 4.
    FeedAtFrame(2, [] { Input::SetPointerPosition({30, 40}); });
    FeedAtFrame(3, [] { Input::SetPointer(false, {50, 60}); });
    Step(4);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"pdown pheld", "pheld", "pup", ""}));
    EXPECT_EQ(Input::PointerPosition(), Vector2(50, 60));
}

TEST_F(InputTest, SteeringHoldsUntilFedAgainClampedToTheJoystickRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each axis is clamped to -1..1 by itself: 3 becomes 1 and -7 becomes -1. NaN fails every
    // comparison and could slip through a plain clamp, so it has to read as 0 without disturbing
    // the other axis.
    struct Case {
        float h, v;
        Vector2 reads;
    } cases[] = {
        {0.5f, -0.25f, {0.5f, -0.25f}},
        {3.f, -7.f, {1.f, -1.f}},
        {nan, 1.f, {0.f, 1.f}},
    };
    for (auto& c : cases) {
        Input::SetSteering(c.h, c.v);
        // Three frames pass without new input, to show that steering does not fade or reset as the
        // edges do.
        Step(3);
        EXPECT_EQ(Input::Steering(), c.reads) << c.h << ", " << c.v;
    }
}

TEST_F(InputTest, AFreshWorldStartsAtRest) {
    // Key, steering and pointer are all set in the test's own world first, so the checks below
    // would catch a value carried over into the new one.
    Input::SetKey("left", true);
    Input::SetSteering(1, 1);
    Input::SetPointer(true, {5, 5});
    {
        World other;  // current while it lives, as each test's world is
        EXPECT_FALSE(Input::GetKey("left"));
        EXPECT_EQ(Input::Steering(), Vector2(0, 0));
        EXPECT_FALSE(Input::GetPointer());
        EXPECT_TRUE(Input::HeldKeys().empty());
    }
}
