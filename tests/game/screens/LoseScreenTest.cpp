// The lose screen: its claim bounces and replays the level once per showing.
#include "game/screens/LoseScreen.h"

#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Scripts::UITrundle::LoseScreen;
using Quorvi::Trundle::UI::Buttons::BounceButtonView;

// Shows a lose screen in a loaded level, taps its claim button and checks the bounce, the coins
// and the reload. Build must run first in each test, since it makes the level, the screen and the
// loading screen and then runs the first frame. The reload waits behind the loading screen, which
// leaves time for a second tap to land.
const engine::Vector2 kClaim{0, -600};

class LoseScreenTest : public ScreensTest {
protected:
    void Build() {
        // This replaces the canvas, so it has to come before the screen is made.
        MakeLevels();
        lose = MakeScreen<LoseScreen>("Lose");
        lose->OutAnimation = MakeFade(0, 0.3f);
        lose->claimButton = MakeButton<BounceButtonView>("Claim", lose->gameObject(), kClaim);
        lose->claimButton->bounceScale = 1.2f;
        loading = MakeLoading();
        ui->Init();
        Step();
    }
    LoseScreen* lose = nullptr;
    Quorvi::Trundle::UI::Screens::LoadingScreen* loading = nullptr;
};

TEST_F(LoseScreenTest, TheClaimBouncesAndReplaysTheLevelOnceWithoutStoringCoins) {
    Build();
    // The two amounts differ so that storing the coins would show: SavedCoins would then read 150
    // instead of 100.
    DataDistributor::SavedCoins().SetValue(100);
    DataDistributor::CurrentCoins().SetValue(150);
    ui->Show<LoseScreen>(true, true, true);
    StepSeconds(0.2f);
    EXPECT_TRUE(lose->claimButton->IsBouncing());

    Tap(At(kClaim));
    Tap(At(kClaim));  // still fading out under the loading screen
    ASSERT_TRUE(lose->claimButton->gameObject()->activeInHierarchy());
    EXPECT_EQ(loading->ShowEndEventsQueue.size(), 1u) << "one reload";
    EXPECT_EQ(DataDistributor::SavedCoins().Value(), 100);
    StepSeconds(0.6f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "L1");
    EXPECT_EQ(levels->GetCurrentLevel().name, "L1");
}

TEST_F(LoseScreenTest, ANewBounceReplacesTheOneRunning) {
    Build();
    auto* button = lose->claimButton.Get();
    button->StartBounceAnimation();
    engine::Tween first = button->Animation();
    // Lets the first bounce move the scale away from 1; otherwise the scale check below would pass
    // without a reset.
    StepSeconds(0.2f);
    button->StartBounceAnimation();
    EXPECT_FALSE(first) << "the first bounce is stopped";
    EXPECT_TRUE(button->Animation());
    EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1) << "the new bounce starts from the home scale";
}

}  // namespace
}  // namespace screens_test
