// Input timelines: the grammar, and a timeline played on a world.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Script.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// Reads the steering pair every physics step, as a car controller does.
struct SteeringReader : Behaviour {
    std::vector<Vector2> steps;
    // One entry per physics step, so a position in this list can be turned back into a frame
    // number by the test.
    void FixedUpdate() override { steps.push_back(Input::Steering()); }
};

// Notes what game code sees each frame: keys, pointer, time scale.
struct FrameNotes : Behaviour {
    std::vector<std::string> notes;
    void Update() override {
        // The frame number leads the note, so a test can name the frame in which a key or pointer
        // change became visible.
        std::string s = std::to_string(Time::frameCount) + ":";
        for (auto& k : Input::HeldKeys()) s += " " + k;
        if (Input::GetPointerDown()) s += " pdown";
        if (Input::GetPointerUp()) s += " pup";
        // The release frame is included because the pointer no longer counts as held then, and the
        // place where it was let go would be lost.
        if (Input::GetPointer() || Input::GetPointerUp()) {
            Vector2 p = Input::PointerPosition();
            // Rounding comes before the cast because a cast alone cuts off the fraction: a dragged
            // position of 49.9999 would be noted as 49 instead of 50.
            s += " @" + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
                 std::to_string(static_cast<int>(std::lround(p.y)));
        }
        notes.push_back(s);
    }
};

// Fixture for timelines without a canvas. A test adds its observer component, calls Play to parse
// the text and bind a runner to the world, then calls Step and compares what the observer
// recorded.
class ScriptRun : public EngineTest {
protected:
    // Plays `text` from now on; the harness steps 0.02 s per frame.
    script::Runner& Play(const std::string& text) {
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a reference does not allow. After a parse error the action list is empty, so
        // the test goes on with a runner that has nothing to do.
        auto parsed = script::Parse(text);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        // The fixture owns the runner. The returned reference stays valid until the next Play or
        // TearDown replaces or destroys it.
        runner_ = std::make_unique<script::Runner>(world(), std::move(parsed.actions));
        return *runner_;
    }
    void TearDown() override {
        // The runner was built on world(), so it is destroyed before the base class does its own
        // teardown.
        runner_.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<script::Runner> runner_;
};

}  // namespace

TEST(ScriptGrammar, GoodLinesGiveTheirActions) {
    auto p = script::Parse(
        "0 steer 0.5 -1\n"
        "1.25 key Space down   # a comment\n"
        "f75 tap 640,360; f75 press \"Main Screen/Start\"\n"
        "\n"
        "  2 release MainScreen/Start\n"
        "3 drag 100,200 500,200 0.5\n"
        "+4 timescale 0\n"
        "5 quit\n");
    ASSERT_TRUE(p.ok()) << p.error;
    // This has to be an ASSERT, since the checks below index up to a[7] and would read past the
    // end of a shorter list.
    ASSERT_EQ(p.actions.size(), 8u);
    const auto& a = p.actions;
    EXPECT_EQ(a[0].kind, script::Kind::Steer);
    // Exact comparison works because 0.5, -1 and 1.25 have exact binary forms; a value such as 0.1
    // would need matching types or a tolerance.
    EXPECT_EQ(a[0].h, 0.5f);
    EXPECT_EQ(a[0].v, -1.f);
    EXPECT_EQ(a[1].kind, script::Kind::Key);
    EXPECT_EQ(a[1].key, "Space");
    EXPECT_TRUE(a[1].down);
    EXPECT_EQ(a[1].seconds, 1.25);
    EXPECT_EQ(a[1].text, "1.25 key Space down") << "the comment is not part of the action";
    // atFrame tells which clock the action uses: f75 fills frame, while a plain number such as
    // 1.25 fills seconds.
    EXPECT_TRUE(a[2].atFrame);
    EXPECT_EQ(a[2].frame, 75);
    // Two numbers joined by a comma make a point target; other text is kept as an object path. The
    // quotes around "Main Screen/Start" keep its space from splitting the argument and are not
    // part of the stored path.
    EXPECT_TRUE(a[2].target.isPoint);
    EXPECT_EQ(a[2].target.point, Vector2(640, 360));
    EXPECT_EQ(a[3].line, 3) << "actions after ';' keep their line";
    EXPECT_FALSE(a[3].target.isPoint);
    EXPECT_EQ(a[3].target.path, "Main Screen/Start");
    EXPECT_EQ(a[4].line, 5);
    EXPECT_EQ(a[4].target.path, "MainScreen/Start");
    EXPECT_EQ(a[5].kind, script::Kind::Drag);
    EXPECT_EQ(a[5].from, Vector2(100, 200));
    EXPECT_EQ(a[5].to, Vector2(500, 200));
    EXPECT_EQ(a[5].duration, 0.5);
    EXPECT_EQ(a[6].kind, script::Kind::TimeScale);
    // Zero is the lowest scale accepted, and it means a pause; the bad-line cases show that -1 is
    // refused.
    EXPECT_EQ(a[6].scale, 0.f);
    EXPECT_EQ(a[7].kind, script::Kind::Quit);
    EXPECT_EQ(a[7].seconds, 5.0);
}

TEST(ScriptGrammar, EmptyTextAndCommentsHoldNoActions) {
    // The third text has a comment on its first line and only spaces and separators on its second,
    // so empty pieces between semicolons must be skipped rather than reported as a missing time.
    for (const char* text : {"", "\n\n", "# nothing\n  ;; ", ";"}) {
        auto p = script::Parse(text);
        EXPECT_TRUE(p.ok()) << text << ": " << p.error;
        EXPECT_TRUE(p.actions.empty()) << text;
    }
}

TEST(ScriptGrammar, EachKindOfBadLineIsNamedWithItsLineAndWhatIsWrong) {
    // The message may be only part of the expected error. The longer ones pin the whole form,
    // which is line number, quoted action and reason; the shorter ones check just the reason.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"soon quit", "script line 1: \"soon quit\": \"soon\" is not a time: give seconds (1.5) or a frame (f75)"},
        {"-1 quit", "script line 1: \"-1 quit\": \"-1\" is not a time: give seconds (1.5) or a frame (f75)"},
        {"nan quit", "\"nan\" is not a time"},
        {"fx quit", "script line 1: \"fx quit\": \"fx\" is not a frame: write f and a frame number, as in f75"},
        {"f-3 quit", "\"f-3\" is not a frame"},
        {"1.5", "script line 1: \"1.5\": missing action after the time"},
        {"0 quit\n1 stear 1 0", "script line 2: \"1 stear 1 0\": unknown action \"stear\" (expected steer, key, tap, "
                                "press, release, drag, timescale, place or quit)"},
        {"1 steer 1", "script line 1: \"1 steer 1\": steer needs H V, two numbers from -1 to 1"},
        {"1 steer left 0", "steer needs H V"},
        {"1 steer 1.5 0", "script line 1: \"1 steer 1.5 0\": steer values must be from -1 to 1"},
        {"1 key space", "key needs NAME down|up, as in \"key space down\""},
        {"1 key space pressed", "key needs NAME down|up"},
        {"1 tap", "tap needs one TARGET: an object path (MainScreen/Start) or X,Y"},
        {"1 press A B", "press needs one TARGET"},
        {"1 tap 10,abc", "script line 1: \"1 tap 10,abc\": \"10,abc\" is not a point: write X,Y, as in 640,360"},
        {"1 drag 1,1 2,2", "drag needs X1,Y1 X2,Y2 SECONDS"},
        {"1 drag 1,1 Button 1", "drag needs X1,Y1 X2,Y2 SECONDS"},
        {"1 drag 1,1 2,2 0", "drag needs a time of more than 0 seconds"},
        {"1 timescale -1", "timescale needs S, a number 0 or more"},
        {"1 timescale", "timescale needs S"},
        {"1 quit now", "script line 1: \"1 quit now\": quit takes nothing after it"},
        {"0 steer 0 0; 1 tap \"Main/Start", "script line 1: \"1 tap \"Main/Start\": unclosed quote"},
    };
    for (auto& c : cases) {
        auto p = script::Parse(c.text);
        EXPECT_FALSE(p.ok()) << c.text;
        EXPECT_THAT(p.error, HasSubstr(c.message)) << c.text;
        // The last case shows why this matters: "0 steer 0 0" is valid, yet the unclosed quote
        // after it must leave the list empty, so no script runs halfway.
        EXPECT_TRUE(p.actions.empty()) << "a bad script runs nothing: " << c.text;
    }
}

TEST(ScriptGrammar, AScriptFileIsNamedInItsMessages) {
    auto dir = std::filesystem::temp_directory_path() / "trundle-script-grammar";
    std::filesystem::create_directories(dir);
    auto file = (dir / "run.txt").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(file) << "0 steer 1 0\n# the start button\n2 tapp 640,360\n";
    auto p = script::Load("@" + file);
    EXPECT_EQ(p.error, file + " line 3: \"2 tapp 640,360\": unknown action \"tapp\" (expected steer, key, tap, press, "
                              "release, drag, timescale, place or quit)");

    // Opening the file again truncates it, so the earlier bad line is gone and exactly two actions
    // remain.
    std::ofstream(file) << "0 steer 1 0\n1 quit\n";
    p = script::Load("@" + file);
    EXPECT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.actions.size(), 2u);

    // This file is not created, so the error is about reading and carries no line number.
    p = script::Load("@" + (dir / "missing.txt").string());
    EXPECT_EQ(p.error, "cannot read the script file \"" + (dir / "missing.txt").string() + "\"");
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRun, HeldSteeringReachesTheComponentThatReadsItUntilChanged) {
    auto* reader = MakeWith<SteeringReader>("Car");
    // At 0.02 s per frame, 0.1 s falls on frame 5 and 0.2 s on frame 10.
    Play("0.1 steer 0.5 -0.25\n0.2 steer 0 0");
    Step(14);
    // One physics step per 0.02 s frame from frame 2 (after the reader's
    // Start); the script feeds at the start of frames 5 and 10.
    ASSERT_EQ(reader->steps.size(), 13u);
    for (size_t i = 0; i < reader->steps.size(); ++i) {
        // Entry 0 belongs to frame 2, so the steer shows from entry 3 (frame 5) through entry 7
        // (frame 9) and is back to zero at entry 8 (frame 10).
        size_t frame = i + 2;
        Vector2 want = frame >= 5 && frame < 10 ? Vector2(0.5f, -0.25f) : Vector2(0, 0);
        EXPECT_EQ(reader->steps[i], want) << "physics step of frame " << frame;
    }
}

TEST_F(ScriptRun, ActionsAtTheSameTimeRunInFileOrder) {
    auto* notes = MakeWith<FrameNotes>("Notes");
    // Written out of time order; same-time actions keep their written order.
    Play("f3 key b down; f3 key a down; f3 key b up\n"
         "f2 key c down\n"
         "f3 steer 1 0; f3 steer -1 0");
    Step(3);
    // In frame 3, b goes down and up again before Update looks, so it leaves no trace. Had the up
    // run before the down, b would still be listed. The c action is written later but belongs to
    // frame 2, so it runs first.
    EXPECT_EQ(notes->notes, (std::vector<std::string>{"1:", "2: c", "3: a c"}));
    EXPECT_EQ(Input::Steering(), Vector2(-1, 0)) << "the later of two same-time steers wins";
}

TEST_F(ScriptRun, QuitEndsTheRunAtTheEndOfItsFrame) {
    Play("0.1 quit");
    int frames = 0;
    // The limit of 100 frames keeps the test from looping forever if the quit does not arrive.
    while (!Application::QuitRequested() && frames < 100) {
        Step(1);
        ++frames;
    }
    // 0.1 s divided by 0.02 s per frame is 5, and the quitting frame itself is counted because
    // Step completes it before the loop looks again.
    EXPECT_EQ(frames, 5);
    EXPECT_NEAR(Time::unscaledTime, 0.1f, 1e-6f);
}

TEST_F(ScriptRun, TapsPressesAndDragsMoveThePointer) {
    auto* notes = MakeWith<FrameNotes>("Notes");
    // A tap needs two frames, one for down and one for up. The drag lasts 0.04 s, which is two
    // frames after its first, so it covers frames 5 to 7 and leaves frame 8 without pointer
    // activity.
    Play("f1 tap 10,20\n"
         "f3 press 5,5\n"
         "f4 release 7,7\n"
         "f5 drag 0,0 100,50 0.04\n"
         "f9 tap 1,1; f9 drag 3,3 4,4 1\n"
         "f10 release 9,9");
    Step(10);
    EXPECT_EQ(notes->notes, (std::vector<std::string>{
                                "1: pdown @10,20",  // a tap: down in its frame...
                                "2: pup @10,20",    // ...up in the next
                                "3: pdown @5,5",
                                "4: pup @7,7",
                                "5: pdown @0,0",    // a drag: down where it starts
                                "6: @50,25",        // halfway after 0.02 of 0.04 s
                                "7: pup @100,50",   // up where it ends
                                "8:",
                                "9: pdown pup @3,3",  // a new pointer action ends the last one
                                "10: pup @9,9",
                            }));
    // The drag begun in frame 9 was to last 1 s, but the release in frame 10 cut it short, so
    // nothing is pending.
    EXPECT_TRUE(runner_->Finished());
}

TEST_F(ScriptRun, TimeScaleSlowsScaledTimeFromTheNextFrameWhileSecondsStillCome) {
    // The two actions at 0.1 s can only run if script seconds follow unscaled time, because scaled
    // time has stood still since frame 2.
    Play("0.02 timescale 0\n0.1 timescale 0.5\n0.1 key x down");
    Step(5);
    // Only frame 1 adds its 0.02 s. The pause is set during that frame, so it takes effect from
    // frame 2.
    EXPECT_NEAR(Time::time, 0.02f, 1e-6f) << "paused from frame 2; the action at 0.1 s still ran";
    EXPECT_TRUE(Input::GetKey("x"));
    Step(2);
    // Two more frames at half speed add 2 x 0.02 x 0.5 = 0.02 s to the 0.02 s already there.
    EXPECT_NEAR(Time::time, 0.04f, 1e-6f);
}

TEST_F(ScriptRun, AnObjectTargetWithNoCanvasStopsTheRunNamingTheLine) {
    auto* notes = MakeWith<FrameNotes>("Notes");
    // Key b is due in the same frame as the failing tap but is written after it, and key c is due
    // a frame later; neither may run.
    Play("f1 key a down\nf2 tap MainScreen/Start\nf2 key b down\nf3 key c down");
    Step(2);
    ASSERT_TRUE(runner_->Failed());
    const std::string message =
        "script line 2: \"f2 tap MainScreen/Start\": no canvas exists, so the object path \"MainScreen/Start\" "
        "has nothing to hit";
    EXPECT_EQ(runner_->Error(), message);
    EXPECT_TRUE(log.Contains(LogLevel::Error, message));
    EXPECT_TRUE(Application::QuitRequested());
    // Step goes on although a quit is requested, which shows that the failed runner stays stopped.
    // Key a remains held because a failure does not let go of earlier input.
    Step(2);
    EXPECT_EQ(notes->notes.back(), "4: a") << "nothing after the failing action runs";
}

// ---- pointer targets on a canvas ----------------------------------------------

namespace {

// A 1080x1920 reference canvas on a half-size screen (scale 0.5), with a
// start button, a button covered by a panel, and one in a locked group.
class ScriptOnCanvas : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Half of 1080x1920 in both directions, so the reference point 540,560 used by the tests
        // lies at 270,280 on the screen.
        SetScreen({540, 960});
    }
    void Play(const std::string& text) {
        auto parsed = script::Parse(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        runner_ = std::make_unique<script::Runner>(world(), std::move(parsed.actions));
    }
    // Build after Play when the pointer must be routed: the runner has to feed
    // before the UI routes in the same frame.
    void BuildMenu() {
        // Menu stretches over the whole canvas with a centred pivot, so child positions are
        // offsets from 540,960. Start at -400 is centred on 540,560, and Buy at +400 on 540,1360.
        GameObject* menu = MakeRect("Menu", MakeCanvas("Canvas")->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0},
                                    {0, 0})->gameObject();
        Watch(MakeImage("Start", menu, {0, -400}, {300, 120})->gameObject());
        Watch(MakeImage("Covered", menu, {0, 0}, {300, 120})->gameObject());
        MakeImage("Panel", menu, {0, 0}, {600, 300});  // drawn after, so on top of Covered
        auto* locked = MakeRect("Locked", menu, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        // The flag is set on the group, not on Buy itself, so the test covers a lock inherited
        // from a parent.
        locked->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
        Watch(MakeImage("Buy", locked->gameObject(), {0, 400}, {300, 120})->gameObject());
    }
    void Watch(GameObject* go) {
        auto* t = go->AddComponent<EventTrigger>();
        // The name is copied into the callback because this local is gone by the time a click
        // arrives. Clicks are recorded in the order in which they happen.
        std::string n = go->name();
        t->pointerClick.Add([this, n](const PointerEventData&) { clicks.push_back(n); });
    }
    void TearDown() override {
        runner_.reset();
        UiTest::TearDown();
    }
    std::vector<std::string> clicks;
    std::unique_ptr<script::Runner> runner_;
};

}  // namespace

TEST_F(ScriptOnCanvas, TapsGoThroughTheUiHitTest) {
    // The taps are two frames apart, so one has released the pointer before the next presses it.
    Play("f1 tap Menu/Start\n"
               "f3 tap Menu/Covered\n"      // the panel on top takes it
               "f5 tap Menu/Locked/Buy\n"   // caught by the locked group, no click
               "f7 tap Canvas/Menu/Start\n" // the canvas's own name may lead the path
               "f9 tap 540,560\n"           // reference pixels: Start's centre
               "f11 press 540,560; f12 release 540,1360");  // released over Buy: no click
    BuildMenu();
    Step(13);
    // Targets that are covered or locked are still valid targets, so they must give no click
    // without failing the run.
    EXPECT_FALSE(runner_->Failed()) << runner_->Error();
    // The three clicks come from frames 1, 7 and 9: a path below the canvas, the same path led by
    // the canvas name, and a point.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start", "Start", "Start"}));
}

TEST_F(ScriptOnCanvas, AMissingOrHiddenElementStopsTheRun) {
    // The menu can be built before Play in this test because the actions fail while finding their
    // target, so no pointer event has to be routed.
    BuildMenu();
    GameObject::Find("Canvas/Menu/Covered")->SetActive(false);
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"f1 tap Menu/Nope", "script line 1: \"f1 tap Menu/Nope\": no object \"Menu/Nope\" below a canvas"},
        {"f1 press Start", "script line 1: \"f1 press Start\": no object \"Start\" below a canvas"},
        {"f1 tap Menu/Covered",
         "script line 1: \"f1 tap Menu/Covered\": \"Menu/Covered\" is not shown (it or a parent is inactive)"},
    };
    for (auto& c : cases) {
        // A failing action requests a quit, and that request would otherwise carry over into the
        // next case.
        Application::ResetQuit();
        Play(c.script);
        Step(1);
        EXPECT_TRUE(runner_->Failed()) << c.script;
        // "Start" alone is not found although Menu/Start exists: a path is followed from the
        // canvas down, not searched for at any depth.
        EXPECT_EQ(runner_->Error(), c.error);
    }
}
