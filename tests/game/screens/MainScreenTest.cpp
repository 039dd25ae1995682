// The main menu over the race screen: the start button starts one race per
// showing, the shop button needs a shop, the coin label follows the coins.
#include "game/screens/MainScreen.h"

#include "game/screens/EconomyScreens.h"
#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Scripts::UITrundle::GameScreen;
using Quorvi::Trundle::UI::Timer;
using Quorvi::Trundle::UI::Screens::MainScreen;
using Quorvi::Trundle::UI::Screens::ShopScreen;

// Runs the main menu and the race screen together, with a countdown and a game manager behind
// them. A tap on start hides the menu, adds one to the passed levels and sets the countdown going,
// and the end of the countdown releases the race through the counting view. Begin must follow any
// extra screen or coin value that the first frames should see. The tests then tap by position and
// read visibility, counters and log lines.
const engine::Vector2 kStart{0, -300};
const engine::Vector2 kShop{300, -300};

class MainScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        MakeUI();
        menu = MakeScreen<MainScreen>("Menu");
        menu->ShowOnInit = true;
        menu->OutAnimation = MakeFade(0, 0.3f);  // a hide the finger can beat
        menu->startButton = MakeButton("Start", menu->gameObject(), kStart);
        menu->shopButton = MakeButton("Shop", menu->gameObject(), kShop);
        menu->coinsText = MakeText("Coins", menu->gameObject());
        race = MakeScreen<GameScreen>("Race");
        race->ShowOnInit = true;
        // The countdown hangs under the race screen, so it is active just while that screen is.
        timer = MakeWith<Timer>("Countdown", race->gameObject());
        race->timer = timer;
        // This also sets `view`, whose `off` and `on` counts tell the tests when the race was held
        // and released.
        MakeGameManager();
    }
    void Begin() {
        ui->Init();
        Step(3);  // first frames: the menu holds the race a frame later
    }

    MainScreen* menu = nullptr;
    GameScreen* race = nullptr;
    Timer* timer = nullptr;
};

TEST_F(MainScreenTest, TheMenuHoldsTheRaceAndStartLeavesTheRaceScreenCountingDown) {
    Begin();
    EXPECT_EQ(view->off, 1) << "paused one frame after the menu's first frame";
    EXPECT_EQ(view->on, 0);
    Tap(At(kStart));
    EXPECT_TRUE(timer->IsCounting());
    EXPECT_EQ(DataDistributor::PassedLevelsCount().Value(), 1);
    // Outlasts the menu's 0.3 s fade, so the hide has finished when visibility is checked.
    StepSeconds(0.5f);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(race->IsVisible());
    // With the 0.5 s above, 3.7 s have passed since the tap.
    StepSeconds(3.2f);
    EXPECT_EQ(view->on, 1) << "GO! releases the race";
}

TEST_F(MainScreenTest, ADoubleTapOnStartStartsOneRace) {
    Begin();
    Tap(At(kStart));
    Tap(At(kStart));  // the menu is still fading out
    ASSERT_TRUE(menu->gameObject()->activeInHierarchy()) << "the second tap must land";
    // Read before the countdown ends: a second accepted tap would already make this 2.
    EXPECT_EQ(DataDistributor::PassedLevelsCount().Value(), 1);
    StepSeconds(4);
    EXPECT_EQ(view->on, 1);

    // Shown again, the menu starts a race again.
    ui->Show<MainScreen>(false, true, true);
    // Gives the menu a few frames to come up again before the tap; the earlier start must not
    // block this one.
    StepSeconds(0.1f);
    Tap(At(kStart));
    EXPECT_EQ(DataDistributor::PassedLevelsCount().Value(), 2);
}

TEST_F(MainScreenTest, WithoutAShopScreenTheShopButtonLeavesTheMenuUp) {
    Begin();
    Tap(At(kShop));
    // A hide started by the tap would be over after 0.3 s, so a menu still visible now was never
    // sent away.
    StepSeconds(0.5f);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(race->IsVisible());
    EXPECT_TRUE(log.ContainsSubstring("MainScreen on \"Menu\""));
    EXPECT_TRUE(log.ContainsSubstring("no ShopScreen registered with the UIManager"));
}

TEST_F(MainScreenTest, TheShopButtonOpensTheShopOverTheSceneAndHidesTheMenuAndRace) {
    // Made before Begin so that the shop is among the registered screens when ui->Init runs.
    auto* shop = MakeScreen<ShopScreen>("Shop");
    Begin();
    Tap(At(kShop));
    StepSeconds(0.5f);
    EXPECT_TRUE(shop->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(race->IsVisible());
}

TEST_F(MainScreenTest, TheCoinLabelShowsAndFollowsTheCurrentCoins) {
    // Set before the first frame, so 120 has to come from the value already there and not from a
    // change.
    DataDistributor::CurrentCoins().SetValue(120);
    Begin();
    EXPECT_EQ(menu->coinsText->text, "120");
    DataDistributor::CurrentCoins().SetValue(135);
    // No Step lies between the change and this check: the label is written during SetValue itself.
    EXPECT_EQ(menu->coinsText->text, "135");
}

TEST_F(MainScreenTest, TheBadgeGoesThroughToNotifyAndIsOptional) {
    Begin();
    menu->SetNotifyCount(2);  // no badge: nothing happens
    auto* badge = MakeWith<Quorvi::Trundle::UI::Notify>("Badge", menu->gameObject());
    menu->shopNotify = badge;
    menu->SetNotifyCount(2);
    EXPECT_EQ(badge->Count(), 2);
}

TEST_F(MainScreenTest, ASecondSetUpOfTheScreensWiresTheButtonsOnce) {
    ui->Init();
    // A button wired twice would call its handler twice for one tap, and the passed levels would
    // read 2 instead of 1.
    ui->Init();
    Step(3);
    Tap(At(kStart));
    EXPECT_EQ(DataDistributor::PassedLevelsCount().Value(), 1);
    // The tap has just begun the countdown, so nothing may be released yet.
    EXPECT_EQ(timer->Releases(), 0);
}

TEST_F(MainScreenTest, AMenuWithoutButtonsNamesWhatIsMissing) {
    auto* bare = MakeScreen<MainScreen>("BareMenu");
    // Called directly on this screen, after SetUp has built the complete menu, so the log lines
    // are looked up under the name "BareMenu".
    bare->Init();
    EXPECT_TRUE(log.ContainsSubstring("MainScreen on \"BareMenu\""));
    EXPECT_TRUE(log.ContainsSubstring("no startButton set"));
    EXPECT_TRUE(log.ContainsSubstring("no shopButton set"));
}

}  // namespace
}  // namespace screens_test
