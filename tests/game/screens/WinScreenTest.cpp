// The win screen: the reward counted up, the claim amount and the labels.
#include "game/screens/WinScreen.h"

#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Scripts::UITrundle::WinScreen;

// Fills a win screen's labels through its setters, then shows it and follows the reward as it
// counts up. The cancel button starts switched off and must appear once the 0.5 s count is over:
// it is still hidden at 0.3 s and visible at 0.7 s. The claim label reads 150 for a reward of 50,
// three times as much, before the screen is shown.
TEST_F(ScreensTest, AWinScreenCountsItsRewardUpAndThenShowsCancel) {
    auto* win = MakeScreen<WinScreen>("Win");
    win->duration = 0.5f;
    win->coinsText = MakeText("Reward", win->gameObject());
    win->coinsButtonText = MakeText("ClaimAmount", win->gameObject());
    win->levelText = MakeText("Level", win->gameObject());
    win->counterText = MakeText("Total", win->gameObject());
    auto* cancel = MakeButton("Cancel", win->gameObject(), {0, -600});
    cancel->gameObject()->SetActive(false);
    win->cancelButton = cancel;
    ui->Init();
    Step();

    win->SetReward(50);
    win->SetLevel(3);
    win->SetCounterCoins(420);
    EXPECT_EQ(win->coinsButtonText->text, "150");
    EXPECT_EQ(win->levelText->text, "level 3");
    EXPECT_EQ(win->counterText->text, "420");

    ui->Show<WinScreen>(true, true, true);
    StepSeconds(0.3f);
    EXPECT_FALSE(cancel->IsVisible());
    StepSeconds(0.4f);
    EXPECT_EQ(win->coinsText->text, "+50");
    EXPECT_TRUE(cancel->IsVisible());
}

}  // namespace
}  // namespace screens_test
