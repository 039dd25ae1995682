// Clip events: which moments a play passes, and the animator calling the
// methods they name on its own object, with or without a figure.
#include <stdexcept>

#include "engine/reflect/AssetCheck.h"
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/AssetsFolder.h"

namespace anim_test {
namespace {

// Plays clips with timed events and checks which component methods get called, in what order and
// at what state time. Clips and controllers are first written as JSON asset files, then loaded; an
// Animator steps through frames and calls the methods the events name on its own object. Listener
// components note each call in the global gHeard, which the tests read back after stepping. The
// first test skips the animator and asks a clip directly which events lie between two times, and
// the last runs the asset checker over files in a folder. Expected calls rest on a frame of 0.02 s
// unless a test sets frameDelta.
struct Heard {
    std::string what;  // "Object.Method"
    float at;          // the animator's state time when it was called
    bool operator==(const Heard&) const = default;
};
// Shared by every Listener, so calls on different objects or on two listeners of one object land
// in one list, in call order. It outlives a single test, which is why SetUp empties it.
std::vector<Heard> gHeard;

// Records the events it hears with the state time of the animator beside it.
class Listener : public Behaviour {
public:
    void A() { Record("A"); }
    void B() { Record("B"); }
    void Begin() { Record("Begin"); }
    // An event holds only a method name, so a method must be listed here to be found; "Smash",
    // listed by no component here, ends in a warning instead. The base class adds its own fields
    // first.
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Method("A", &Listener::A).Method("B", &Listener::B).Method("Begin", &Listener::Begin);
    }

private:
    // The object's name goes in front so that calls on "Hammer" and "Quiet" can be told apart. The
    // time is read during the call, and is -1 if the object has no animator at that moment.
    void Record(const char* m) {
        Animator* a = GetComponent<Animator>();
        gHeard.push_back({name() + "." + m, a ? a->StateTime() : -1.f});
    }
};

// Hears "A" too, and fails at it.
class Bomb : public Behaviour {
public:
    // Listed under the same name as Listener's A, so one event reaches both and the throw happens
    // in the middle of the delivery.
    void A() { throw std::runtime_error("boom"); }
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Method("A", &Bomb::A);
    }
};

// Destroys its object's animator on "A".
class Killer : public Behaviour {
public:
    // Takes effect at once rather than at the end of the frame, so the animator disappears while
    // it is still delivering events.
    void A() { DestroyImmediate(GetComponent<Animator>()); }
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Method("A", &Killer::A);
    }
};

// Drops the times, for tests where only the order and number of calls matter.
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const Heard& h : gHeard) out.push_back(h.what);
    return out;
}

class EventTest : public AnimTest {
protected:
    // The registered names show up in the log: a throwing Bomb is reported as AnimEventTest.Bomb.
    void SetUp() override {
        AnimTest::SetUp();
        TypeRegistry::Register<Listener>("AnimEventTest.Listener");
        TypeRegistry::Register<Bomb>("AnimEventTest.Bomb");
        TypeRegistry::Register<Killer>("AnimEventTest.Killer");
        gHeard.clear();
    }

    // The events go into the file as raw JSON text, and doubled braces are fmt's escape for single
    // ones. There are no curves, so such a clip needs no figure. Tests that only need the file to
    // exist ignore the returned clip.
    AnimationClip* EventClip(const std::string& path, float length, bool loop, const std::string& events) {
        AddFile(path, fmt::format(R"({{"type": "AnimationClip", "fields": {{"length": {}, "loop": {}, "events": {}}}}})",
                                  length, loop ? "true" : "false", events));
        return Assets::Load<AnimationClip>(path);
    }

    // An object "Hammer" with an animator playing `clip` in its only state,
    // no figure, and a listener.
    Animator* Hammer(const std::string& clipPath) {
        GameObject* g = Make("Hammer");
        auto* a = g->AddComponent<Animator>();
        g->AddComponent<Listener>();
        // The state names its clip by path, so the tests call EventClip for that path before this.
        // The controller file has a fixed name, so a test calls this once.
        a->controller = Controller("anim/Hammer.json", R"({"states": [{"name": "Swing", "clip": {"asset": ")" + clipPath + R"("}}]})");
        return a;
    }
};

TEST_F(EventTest, APlayPassesEachEventOncePerLoopInTimeOrder) {
    // The events are listed latest first, so an expected "SM" holds only if the clip passes them
    // by time and not by their order in the file.
    AnimationClip* loop = EventClip("anim/Loop.json", 1, true,
                                    R"([{"time": 1, "method": "E"}, {"time": 0.5, "method": "M"}, {"time": 0, "method": "S"}])");
    AnimationClip* once = EventClip("anim/Once.json", 1, false,
                                    R"([{"time": 1, "method": "E"}, {"time": 0.5, "method": "M"}, {"time": 0, "method": "S"}])");
    struct Case {
        AnimationClip* clip;
        float from, to;
        bool fromStart;
        const char* passed;
    } cases[] = {
        {loop, 0, 0.6f, true, "SM"},
        {loop, 0, 0.6f, false, "M"},         // the start was passed by the step before
        {loop, 0.5f, 0.6f, false, ""},       // an event at `from` was passed by the step before
        {loop, 0.4f, 0.5f, false, "M"},      // one at `to` is passed now
        {loop, 0.6f, 2.1f, false, "ESMES"},  // an end and the next start meet at each wrap
        {loop, 0.6f, 0.6f, true, ""},        // no movement, no events (speed 0)
        {loop, 2.1f, 0.6f, false, "SEMSE"},  // backwards, in the order passed
        {loop, -0.3f, 0.2f, false, "ES"},    // a loop before the start
        {once, 0, 0.6f, true, "SM"},
        {once, 0.6f, 5, false, "E"},         // a clip that ends passes its end once
        {once, 5, 9, false, ""},
        {once, 1.2f, 0.2f, false, "EM"},
    };
    // From 0.6 to 2.1 the looping clip passes E at 1, S at 1, M at 1.5, E at 2 and S at 2, giving
    // "ESMES". Going back from 2.1 to 0.6 meets the same five moments in reverse, giving "SEMSE".
    for (const Case& c : cases) {
        std::string passed;
        c.clip->ForEachEventPassed(c.from, c.to, c.fromStart, [&](const AnimationEvent& e) {
            passed += e.method;
            return true;
        });
        EXPECT_EQ(passed, c.passed) << c.clip->path() << " " << c.from << " -> " << c.to;
    }
    // A clip far shorter than a step fires its last loops only, not thousands.
    AnimationClip* tiny = EventClip("anim/Tiny.json", 0.001f, true, R"([{"time": 0, "method": "S"}])");
    // Ten seconds of a 0.001 s clip are about 10000 loops. With one event per loop, the count
    // equals the number of loops that were let through.
    int count = 0;
    tiny->ForEachEventPassed(0, 10, true, [&](const AnimationEvent&) { return ++count, true; });
    EXPECT_EQ(count, AnimationClip::kMaxEventLoopsPerStep);
}

TEST_F(EventTest, AnEventFiresInTheFrameThatPassesItAtTheStartAndAtEveryLoop) {
    EventClip("anim/Swing.json", 0.3f, true, R"([{"time": 0.1, "method": "A"}, {"time": 0, "method": "Begin"}])");
    Animator* a = Hammer("anim/Swing.json");
    // The fourth loop would start at 0.9 s, just beyond the 0.88 s played, so three starts and
    // three A calls are due.
    Step(44);  // 0.88 s: loops start at 0, 0.3 and 0.6
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hammer.Begin", "Hammer.A", "Hammer.Begin", "Hammer.A", "Hammer.Begin",
                                                 "Hammer.A"}));
    const float eventTimes[] = {0, 0.1f, 0.3f, 0.4f, 0.6f, 0.7f};
    // State time keeps growing across loops, so the second A is expected at 0.4 and not at 0.1. A
    // call may come up to one frame of 0.02 s late, and 1e-5 covers float rounding.
    for (size_t i = 0; i < gHeard.size(); ++i) {
        EXPECT_GE(gHeard[i].at + 1e-5f, eventTimes[i]) << i << ": not before its time";
        EXPECT_LE(gHeard[i].at, eventTimes[i] + 0.02f + 1e-5f) << i << ": in the frame that passed it";
    }
    EXPECT_EQ(a->CurrentStateName(), "Swing");
}

TEST_F(EventTest, OneLongFrameFiresEveryLoopItSpans) {
    EventClip("anim/Fast.json", 0.1f, true, R"([{"time": 0.02, "method": "A"}, {"time": 0.07, "method": "B"}])");
    Hammer("anim/Fast.json");
    // Makes one step 0.25 s long, or two and a half loops: A and B at 0.02 and 0.07, again at 0.12
    // and 0.17, then A at 0.22. The next B, at 0.27, is out of reach.
    frameDelta = 0.25f;
    Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hammer.A", "Hammer.B", "Hammer.A", "Hammer.B", "Hammer.A"}));
}

TEST_F(EventTest, SpeedZeroFiresNothingAndTheStartWaitsUntilTheClipMoves) {
    EventClip("anim/Swing.json", 0.2f, true, R"([{"time": 0, "method": "Begin"}, {"time": 0.05, "method": "A"}])");
    Animator* a = Hammer("anim/Swing.json");
    a->speed = 0;
    Step(20);
    EXPECT_TRUE(gHeard.empty()) << "a clip standing at its start has not started";
    a->speed = 1;
    Step(5);  // 0.1 s
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hammer.Begin", "Hammer.A"}));
    a->speed = 0;
    // At speed 1 this second would hold five more loops of the 0.2 s clip.
    Step(50);
    EXPECT_EQ(gHeard.size(), 2u) << "nothing further at speed 0";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(EventTest, ACrossFadeFiresTheEventsOfBothClipsAsEachPassesThem) {
    EventClip("anim/Out.json", 1, true, R"([{"time": 0.15, "method": "A"}, {"time": 0.5, "method": "A"}])");
    EventClip("anim/In.json", 1, true, R"([{"time": 0, "method": "Begin"}, {"time": 0.05, "method": "B"}])");
    GameObject* g = Make("Door");
    auto* a = g->AddComponent<Animator>();
    g->AddComponent<Listener>();
    a->controller = Controller("anim/Door.json", R"({
        "parameters": [{"name": "Open", "type": "Trigger"}],
        "states": [{"name": "Shut", "clip": {"asset": "anim/Out.json"}}, {"name": "Open", "clip": {"asset": "anim/In.json"}}],
        "transitions": [{"from": "Shut", "to": "Open", "duration": 0.2, "conditions": [{"parameter": "Open"}]}]})");
    Step(5);  // Shut at 0.1 s
    a->SetTrigger("Open");
    Step();  // the fade starts
    // An assertion that ends the test, because the order checked below means nothing unless both
    // clips are playing.
    ASSERT_TRUE(a->IsInTransition());
    Step(12);  // Shut passes 0.15 during the fade, Open its start and 0.05; the fade ends before Shut's 0.5
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Door.Begin", "Door.A", "Door.B"}));
    // Another 0.6 s would carry Shut past its event at 0.5 if it were still running. Open stays
    // below 1 s, so its own second loop cannot add calls either.
    Step(30);
    EXPECT_EQ(gHeard.size(), 3u) << "the clip faded out fires no more";
}

TEST_F(EventTest, AnAnimatorWithAFigurePosesItAndFiresEvents) {
    // A single rotation key holds the bone at -90 degrees throughout, so the pose can be checked
    // at whatever time the event fires.
    AddFile("anim/Wave.json", R"({"type": "AnimationClip", "fields": {"length": 1, "loop": true,
        "curves": [{"bone": "Upper", "keys": [{"time": 0, "rotation": [-90, 0, 0]}]}],
        "events": [{"time": 0.1, "method": "A"}]}})");
    Arm arm = MakeArm();
    GameObject* g = arm.figure->gameObject();
    auto* a = g->AddComponent<Animator>();
    g->AddComponent<Listener>();
    a->controller = Controller("anim/Waver.json", R"({"states": [{"name": "Wave", "clip": {"asset": "anim/Wave.json"}}]})");
    // 0.12 s is past the event at 0.1 and well short of the next one at 1.1. The call is recorded
    // as "Figure.A" because MakeArm names its root "Figure".
    Step(6);
    EXPECT_NEAR(PitchOf(arm.upper), -90, 0.5f);
    EXPECT_EQ(Names(), std::vector<std::string>{"Figure.A"});
}

TEST_F(EventTest, AMethodNoComponentHasIsLoggedOncePerAnimatorAndName) {
    EventClip("anim/Swing.json", 0.1f, true, R"([{"time": 0.05, "method": "Smash"}, {"time": 0.06, "method": "A"}])");
    Hammer("anim/Swing.json");
    EventClip("anim/OnlyA.json", 0.1f, true, R"([{"time": 0.06, "method": "A"}])");
    GameObject* quiet = Make("Quiet");
    // This listener must neither be called nor cause a warning: the lookup finds the method, but a
    // component that is switched off does not receive it.
    quiet->AddComponent<Listener>()->SetEnabled(false);  // has the method, switched off: not a misspelling
    quiet->AddComponent<Animator>()->controller =
        Controller("anim/Quiet.json", R"({"states": [{"name": "Hum", "clip": {"asset": "anim/OnlyA.json"}}]})");
    // "Smash" comes up at 0.05 and again at 0.15, yet one warning is expected for both.
    Step(10);  // two loops
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << testing::PrintToString(log.Lines(LogLevel::Warning));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Animator \"Hammer\": no component on the object has method \"Smash\" (an event of anim/Swing.json)"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hammer.A", "Hammer.A"})) << "the rest goes on";
}

TEST_F(EventTest, AThrowingReceiverIsLoggedAndTheOthersAndLaterEventsStillRun) {
    EventClip("anim/Swing.json", 1, true, R"([{"time": 0.05, "method": "A"}, {"time": 0.06, "method": "B"}])");
    Animator* a = Hammer("anim/Swing.json");
    GameObject* g = a->gameObject();
    // Bomb goes between the listener that Hammer added and a second one. Two records of A
    // therefore show that delivery went on past the exception, and two of B that the next event
    // was delivered as well.
    g->AddComponent<Bomb>();
    g->AddComponent<Listener>();
    Step(4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in A of \"Hammer\" (AnimEventTest.Bomb): boom"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hammer.A", "Hammer.A", "Hammer.B", "Hammer.B"}));
}

TEST_F(EventTest, AReceiverThatDestroysTheAnimatorEndsItsEvents) {
    EventClip("anim/Swing.json", 1, true, R"([{"time": 0.05, "method": "A"}, {"time": 0.06, "method": "B"}])");
    Animator* a = Hammer("anim/Swing.json");
    GameObject* g = a->gameObject();
    // Added after Hammer's listener, which therefore hears A before the animator is destroyed.
    g->AddComponent<Killer>();
    Step(4);
    EXPECT_EQ(g->GetComponent<Animator>(), nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{"Hammer.A"}) << "B came after the animator was gone";
    // Runs 1.2 s more on the object without its animator, beyond the moments when the looping clip
    // would have reached A and B again.
    Step(60);
}

// Works on files in an assets folder instead of a running scene, since the checker reads the clips
// without playing them.
class ClipCheckTest : public testing_support::AssetsFolderTest {
protected:
    // The checker looks for event methods among registered component types, so Listener must be
    // registered for "Begin" to count as known.
    void SetUp() override {
        AssetsFolderTest::SetUp();
        TypeRegistry::Register<Listener>("AnimEventTest.Listener");
    }
};

TEST_F(ClipCheckTest, TheCheckerNamesAnEventNoComponentTypeCanHearAndOneOutsideTheClip) {
    // An event exactly at the clip's length is still inside it, so this file must add no problem.
    Write("anim/Good.json", R"({"type": "AnimationClip", "fields": {"length": 1, "events": [{"time": 1, "method": "Begin"}]}})");
    Write("anim/Bad.json", R"({"type": "AnimationClip", "fields": {"length": 1, "events": [
        {"time": 0.5, "method": "Begin"}, {"time": 0.5, "method": "HammerLeftHitt"}, {"time": 2, "method": ""}]}})");
    AssetCheckResult r = CheckAssets();
    EXPECT_EQ(r.files, 2);
    // The whole list is compared, so order matters and extra problems fail the test. One event can
    // yield two entries: events[2] is reported for its method and for its time.
    EXPECT_EQ(r.problems, (std::vector<std::string>{
                              "anim/Bad.json, field \"events[1].method\": no component type has a method \"HammerLeftHitt\"",
                              "anim/Bad.json, field \"events[2].method\": names no method",
                              "anim/Bad.json, field \"events[2].time\": 2 s is outside the clip (0 to 1 s)"}));
}

}  // namespace
}  // namespace anim_test
