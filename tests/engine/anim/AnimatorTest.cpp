// Animator: parameter-driven transitions, cross-fades, playback speed,
// disabled animators, and the controller file checks.
#include "tests/engine/anim/AnimTestSupport.h"

namespace anim_test {
namespace {

// Idle holds the arm down; Run holds it raised 90 degrees. A "Run" trigger
// starts running, a "RunSpeed" below 0.1 stops it.
class RunIdleTest : public AnimTest {
protected:
    // Both clips start and end at the same angle, so the pitch alone tells which state poses the
    // arm: 0 for Idle, -90 for Run. The clip files are written before the controller that names
    // them. RunSpeed defaults to 1, above the 0.1 limit, so Run does not fall straight back to
    // Idle.
    void SetUp() override {
        AnimTest::SetUp();
        TurnClip("anim/Idle.json", "Upper", 0, 0, 1, true);
        TurnClip("anim/Run.json", "Upper", -90, -90, 1, true);
        arm = MakeArm();
        animator = arm.figure->gameObject()->AddComponent<Animator>();
        animator->controller = Controller("anim/Dude.json", R"({
            "parameters": [{"name": "Run", "type": "Trigger"}, {"name": "RunSpeed", "type": "Float", "defaultFloat": 1}],
            "states": [{"name": "Idle", "clip": {"asset": "anim/Idle.json"}},
                       {"name": "Run", "clip": {"asset": "anim/Run.json"}, "speedParameter": "RunSpeed"}],
            "transitions": [{"from": "Idle", "to": "Run", "duration": 0, "conditions": [{"parameter": "Run", "mode": "If"}]},
                            {"from": "Run", "to": "Idle", "duration": 0, "conditions": [{"parameter": "RunSpeed", "mode": "Less", "threshold": 0.1}]}]})");
    }
    Arm arm;
    // Sits on the figure's root object, beside the Figure whose bones it poses.
    Animator* animator = nullptr;
};

// Edits the loaded controller in place and returns the same pointer. Only transition 0, Idle to
// Run, changes; the way back keeps its duration of 0. The field is written directly, so Invalidate
// has to follow the edit.
AnimatorController* WithFade(AnimatorController* c, float fade) {
    c->transitions[0].duration = fade;
    c->Invalidate();
    return c;
}

TEST_F(RunIdleTest, ATriggerFiresItsTransitionOnceAndAFloatConditionLeadsBack) {
    // With no fade, the state is expected to change within the single step after its condition is
    // met.
    WithFade(animator->controller.Get(), 0);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Run");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_FALSE(animator->GetBool("Run")) << "the transition consumed the trigger";
    EXPECT_NEAR(PitchOf(arm.upper), -90, 0.5f);

    // 0.05 is below the threshold of 0.1, which meets the "Less" condition for leaving Run.
    animator->SetFloat("RunSpeed", 0.05f);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Raising the speed again removes the reason to leave Run, so only a trigger left over from
    // before could move the animator out of Idle in the next ten frames.
    animator->SetFloat("RunSpeed", 1);
    Step(10);
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "a consumed trigger does not fire again";
    EXPECT_NEAR(PitchOf(arm.upper), 0, 0.5f);
}

TEST_F(RunIdleTest, ATriggerSetWhileDisabledWaitsAndTheFigureHoldsItsPose) {
    WithFade(animator->controller.Get(), 0);
    // One frame before disabling puts the state time at 0.02, the value it must still have
    // afterwards.
    Step();
    animator->SetEnabled(false);
    animator->SetTrigger("Run");
    // -30 matches neither Idle's 0 nor Run's -90, so a write from either clip would show.
    arm.upper->SetLocalRotation(math::Euler(-30, 0, 0));  // someone else poses the arm
    Step(5);
    EXPECT_NEAR(PitchOf(arm.upper), -30, 0.5f) << "a disabled animator writes nothing";
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.02f) << "and its time stands still";
    animator->SetEnabled(true);
    // The trigger set while disabled was kept, and the first enabled frame acts on it.
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

TEST_F(RunIdleTest, ACrossFadeBlendsThePosesOverItsDuration) {
    WithFade(animator->controller.Get(), 0.2f);
    Step();
    animator->SetTrigger("Run");
    Step();  // the transition starts
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->NextStateName(), "Run");
    // Half of the 0.2 s fade puts the pitch midway between 0 and -90, at -45. The frame that took
    // the trigger adds no fade time: counting it would give 0.12 / 0.2, or -54, outside the
    // tolerance.
    Step(5);  // 0.1 s into the fade
    EXPECT_NEAR(PitchOf(arm.upper), -45, 1.5f);
    Step(5);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_NEAR(PitchOf(arm.upper), -90, 0.5f);
}

TEST_F(RunIdleTest, ItsExposedStateShowsThePlayingStateAndEveryParameterByType) {
    // A fade is needed here because "next" is present only while a transition is running.
    WithFade(animator->controller.Get(), 0.2f);
    Step();
    animator->SetTrigger("Run");
    Step(2);  // the fade has begun
    Json mid;
    animator->ExposeState(mid);
    EXPECT_EQ(mid["state"], "Idle");
    EXPECT_EQ(mid["next"], "Run");
    EXPECT_EQ(mid["parameters"], Json::parse(R"({"Run": false, "RunSpeed": 1})")) << "the fade consumed the trigger";
    // Ten more frames finish the fade, so both readings of normalizedTime below come from Run
    // alone.
    Step(10);
    Json before;
    animator->ExposeState(before);
    animator->SetFloat("RunSpeed", 2);
    // The only transition that tests this trigger leaves from Idle, and the animator is already in
    // Run, so nothing consumes it.
    animator->SetTrigger("Run");
    Step(5);  // 0.1 s at twice the pace: a fifth of the one-second clip
    Json after;
    animator->ExposeState(after);
    EXPECT_EQ(after["state"], "Run");
    EXPECT_FALSE(after.contains("next"));
    EXPECT_NEAR(after["normalizedTime"].get<float>() - before["normalizedTime"].get<float>(), 0.2f, 1e-4f);
    EXPECT_EQ(after["parameters"], Json::parse(R"({"Run": true, "RunSpeed": 2})")) << "a trigger no transition takes stays set";

    // Whole numbers and flags show as such, in the controller's order.
    Arm other = MakeArm();
    auto* a = other.figure->gameObject()->AddComponent<Animator>();
    // Has one parameter of each type, each with a default. "Go" is given a default of true but is
    // expected to read false: a trigger starts unset.
    a->controller = Controller("anim/Kinds.json", R"({
        "parameters": [{"name": "Lane", "type": "Int", "defaultInt": 3}, {"name": "Happy", "type": "Bool", "defaultBool": true},
                       {"name": "Go", "type": "Trigger", "defaultBool": true}, {"name": "Pace", "type": "Float", "defaultFloat": 0.25}],
        "states": [{"name": "Idle", "clip": {"asset": "anim/Idle.json"}}]})");
    Step();
    Json kinds;
    a->ExposeState(kinds);
    // Comparing the dumped text instead of parsed values also checks the order of the keys and the
    // form of the numbers, such as 3 and not 3.0.
    EXPECT_EQ(kinds["parameters"].dump(), R"({"Lane":3,"Happy":true,"Go":false,"Pace":0.25})");
}

TEST_F(AnimTest, PlaybackRunsAtStateSpeedTimesItsParameterTimesTheAnimatorSpeed) {
    // The arm turns 90 degrees in one second, so the pitch shows how much clip time has been
    // played: -45 means half a second.
    TurnClip("anim/Swing.json", "Upper", 0, -90, 1, false);
    struct Case {
        float stateSpeed, parameter, animatorSpeed, seconds, pitch;
    } cases[] = {
        {1, 1, 1, 0.5f, -45},
        {1, 2, 1, 0.25f, -45},
        {2, 0.5f, 1, 0.5f, -45},
        {1, 1, 0.5f, 1.0f, -45},
        {1, 0, 1, 1.0f, 0},    // a zero rate holds the first frame
        {1, 1, 1, 3.0f, -90},  // a clip that does not loop holds its last frame
    };
    int n = 0;
    // Played time is the product of the three speeds and the seconds. The third case gives 2 x 0.5
    // x 1 x 0.5 = 0.5 s and the fourth 1 x 1 x 0.5 x 1 = 0.5 s, both -45 degrees.
    for (const Case& c : cases) {
        Arm arm = MakeArm();
        auto* a = arm.figure->gameObject()->AddComponent<Animator>();
        // Each case writes its controller to a path of its own, so the state speed of one case
        // cannot carry over to the next.
        a->controller = Controller(fmt::format("anim/Speed{}.json", n++), fmt::format(R"({{
            "parameters": [{{"name": "RunSpeed", "type": "Float", "defaultFloat": 1}}],
            "states": [{{"name": "Swing", "clip": {{"asset": "anim/Swing.json"}}, "speed": {}, "speedParameter": "RunSpeed"}}]}})",
                                                                   c.stateSpeed));
        a->speed = c.animatorSpeed;
        a->SetFloat("RunSpeed", c.parameter);
        // Advances by the whole time in one call, without going through 0.02 s frames.
        a->Evaluate(c.seconds);
        EXPECT_NEAR(PitchOf(arm.upper), c.pitch, 0.5f) << "state speed " << c.stateSpeed << ", parameter " << c.parameter
                                                       << ", animator speed " << c.animatorSpeed;
    }
}

TEST_F(AnimTest, ExitTimeHoldsATransitionUntilTheClipHasPlayedThatFar) {
    TurnClip("anim/Wave.json", "Upper", 0, -90, 0.5f, true);
    TurnClip("anim/Rest.json", "Upper", 0, 0, 1, true);
    Arm arm = MakeArm();
    auto* a = arm.figure->gameObject()->AddComponent<Animator>();
    // Exit time counts plays of the clip, not seconds: 2 plays of 0.5 s make 1 s. The transition
    // has no conditions, so reaching that time is enough.
    a->controller = Controller("anim/Exit.json", R"({
        "states": [{"name": "Wave", "clip": {"asset": "anim/Wave.json"}}, {"name": "Rest", "clip": {"asset": "anim/Rest.json"}}],
        "transitions": [{"from": "Wave", "to": "Rest", "duration": 0, "hasExitTime": true, "exitTime": 2}]})");
    Step(49);  // 0.98 s: not yet two plays of half a second
    EXPECT_EQ(a->CurrentStateName(), "Wave");
    // Brings the total to 1.02 s, just past the exit time.
    Step(2);
    EXPECT_EQ(a->CurrentStateName(), "Rest");
}

TEST_F(AnimTest, ClipsWrapWhenLoopingAndClampOtherwise) {
    AnimationClip* loop = TurnClip("anim/L.json", "Upper", 0, 90, 1, true);
    AnimationClip* once = TurnClip("anim/O.json", "Upper", 0, 90, 1, false);
    struct Case {
        AnimationClip* clip;
        float seconds, pitch;
    } cases[] = {{loop, 0.25f, 22.5f}, {loop, 1.25f, 22.5f}, {loop, -0.25f, 67.5f},
                 {once, 0.25f, 22.5f}, {once, 1.25f, 90},    {once, -1, 0}};
    // The clip turns 90 degrees per second. Looping, 1.25 s wraps to 0.25 (22.5 degrees) and -0.25
    // s to 0.75 (67.5 degrees); without looping, 1.25 s stays at the end and -1 s at the start.
    for (const Case& c : cases) {
        const BoneCurve& curve = c.clip->curves[0];
        // ClipTime maps the seconds into the clip before the curve is sampled. The angle is then
        // worked out as in PitchOf, but from the sampled rotation, with no figure involved.
        Vector3 d = curve.SampleRotation(c.clip->ClipTime(c.seconds)) * math::Down;
        EXPECT_NEAR(std::atan2(-d.z, -d.y) * math::Rad2Deg, c.pitch, 0.5f) << c.clip->path() << " at " << c.seconds;
    }
}

TEST_F(AnimTest, BadNamesAreReportedOnceAndIgnored) {
    TurnClip("anim/Idle.json", "Upper", 0, 0, 1, true);
    Arm arm = MakeArm();
    auto* a = arm.figure->gameObject()->AddComponent<Animator>();
    // Each transition has one bad name: the first a target state, the second a parameter. "Any" is
    // no state in the list, yet it is accepted as a source.
    a->controller = Controller("anim/Bad.json", R"({
        "parameters": [{"name": "Go", "type": "Trigger"}],
        "states": [{"name": "Idle", "clip": {"asset": "anim/Idle.json"}}],
        "transitions": [{"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Go"}]},
                        {"from": "Any", "to": "Idle", "conditions": [{"parameter": "Gone"}]}]})");
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "anim/Bad.json: transition 0 (\"Idle\" -> \"Jump\") names a state that does not exist"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "anim/Bad.json: transition 1 (\"Any\" -> \"Idle\") tests parameter \"Gone\" that does not exist"));
    // Two writes to the same unknown name must give a single warning.
    a->SetFloat("Speed", 1);
    a->SetFloat("Speed", 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Animator \"Figure\": parameter \"Speed\" does not exist"));
    // "Go" is a real parameter and meets the first transition's condition, but that transition
    // leads to a state that does not exist, so the animator stays in Idle.
    a->SetTrigger("Go");
    Step(3);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
}

}  // namespace
}  // namespace anim_test
