// The race progress bar only moves forward; the plain bar takes 0..1 only.
#include "game/screens/ProgressBars.h"

#include <cmath>

#include "game/flow/ProgressModule.h"
#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Scripts::UITrundle::ProgressBarView;
using Quorvi::Trundle::UI::ProgressBar;

// Pushes values into two bars and checks which of them are taken. The race bar listens to the
// module's progress and keeps its highest value, capped at 1; the plain bar moves its fill's right
// anchor by a tween and ignores a value outside its range.
TEST_F(ScreensTest, TheRaceProgressBarFollowsProgressForwardOnly) {
    MakeGameManager();
    auto* progressObject = Make("Progress");
    progressObject->SetActive(false);
    auto* module = progressObject->AddComponent<Quorvi::Trundle::ProgressModule>();
    gm->progressModule = module;
    auto* bar = MakeWith<ProgressBarView>("Bar", canvas->gameObject());
    Step();

    struct Case {
        float progress;
        float shown;
    };
    // The order matters, as one bar runs through all the cases: 0.3 is above the last progress of
    // 0.2 but still below the 0.4 shown, so the bar stays.
    for (const Case& c : {Case{0.4f, 0.4f}, Case{0.2f, 0.4f}, Case{0.3f, 0.4f}, Case{NAN, 0.4f}, Case{1.5f, 1.f}}) {
        module->Progress().SetValue(c.progress);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.shown) << "progress " << c.progress;
    }
}

TEST_F(ScreensTest, SetProgressTakesOnlyValuesFromZeroToOne) {
    auto* bar = MakeWith<ProgressBar>("Bar", canvas->gameObject());
    bar->fill = MakeRect("Fill", bar->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    bar->motionDuration = 0.2f;
    bar->SetProgress(0.5f);
    // Outlasts the 0.2 s motion, so the anchor has reached its target.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(bar->fill->anchorMax.x, 0.5f);
    for (float ignored : {1.5f, -0.1f, NAN}) {
        bar->SetProgress(ignored);
        StepSeconds(0.3f);
        EXPECT_FLOAT_EQ(bar->fill->anchorMax.x, 0.5f) << ignored;
        // Bad values are dropped, not clamped: 1.5 starts no tween towards 1.
        EXPECT_FALSE(bar->Animation());
    }
}

}  // namespace
}  // namespace screens_test
