// The finish screen after a win: the coins counted up, the table filled row
// by row, the claim button, and where a claim leads.
#include "game/screens/FinishScreen.h"

#include "game/crowd/CarModifiers.h"
#include "game/screens/EconomyScreens.h"
#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Scripts::UITrundle::FinishScreen;
using Quorvi::Trundle::CharacterData;
using Quorvi::Trundle::UI::Buttons::BounceButtonView;
using Quorvi::Trundle::UI::FinishTable::RowView;
using Quorvi::Trundle::UI::FinishTable::TableView;
using Quorvi::Trundle::UI::Screens::GiftScreen;
using Quorvi::Trundle::UI::Screens::ShopScreen;

const engine::Vector2 kClaim{0, -600};

// A shop screen whose shop has, or has not, a locked car.
class StockedShop : public ShopScreen {
public:
    // The default of false means that every car is unlocked, so a claim goes straight to the next
    // level.
    bool locked = false;
    std::optional<bool> AnyItemLocked() const override { return locked; }
};

class FinishScreenTest : public ScreensTest {
protected:
    // Builds the screen with short fixed times: the coins count for 0.5 s, rows follow 0.2 s apart
    // and the screen fades out in 0.3 s. The waits in the tests are chosen against these numbers.
    void Build(int rowCount) {
        MakeLevels();
        finish = MakeScreen<FinishScreen>("Finish");
        finish->OutAnimation = MakeFade(0, 0.3f);
        finish->coinsFillDuration = 0.5f;
        finish->coinsCountSign = MakeText("Income", finish->gameObject());
        finish->level = MakeText("Title", finish->gameObject());
        table = MakeWith<TableView>("Table", finish->gameObject());
        table->delay = 0.2f;
        for (int i = 0; i < rowCount; ++i) {
            auto* row = MakeWith<RowView>("Row" + std::to_string(i), table->gameObject());
            // Rows start hidden, so the number of rows shown begins at 0.
            row->gameObject()->SetActive(false);
            row->nick = MakeText("Nick", row->gameObject());
            row->coins = MakeText("Coins", row->gameObject());
            // A marker text: if it is still there after the table has filled, nothing wrote coins
            // into that row.
            row->coins->text = "designed";
            table->rows.push_back(row);
        }
        finish->tableView = table;
        claim = MakeButton<BounceButtonView>("Claim", finish->gameObject(), kClaim);
        claim->gameObject()->SetActive(false);
        finish->claimButton = claim;
    }

    // Racers land in the list in the order of the calls, and that order decides which row each one
    // gets.
    CharacterData* Racer(const std::string& name, int pushers, bool player = false) {
        auto* go = Make(name);
        go->SetActive(false);  // a racer's identity only; no car runs
        auto* car = go->AddComponent<CarModifiers>();
        car->dudesCount = pushers;
        auto* data = go->AddComponent<CharacterData>();
        data->car = car;
        data->isPlayer = player;
        data->name = name;
        racers.push_back(data);
        return data;
    }

    // The race's income is the current amount less the saved one, so (100, 130) means 30 earned.
    void Coins(int saved, int current) {
        DataDistributor::SavedCoins().SetValue(saved);
        DataDistributor::CurrentCoins().SetValue(current);
    }

    // Sets up the screens, shows the finish screen and plays it through.
    void Win(float seconds = 3) {
        // The table gets its racers before the screen is shown, because showing it starts the
        // count and then the rows. The default 3 s is enough for the whole sequence, while a
        // shorter time stops it partway.
        table->UpdateTable(racers);
        ui->Init();
        Step();
        ui->Show<FinishScreen>(true, true, true);
        StepSeconds(seconds);
    }

    std::string RowCoins(int i) const { return table->rows[static_cast<size_t>(i)]->coins->text; }

    FinishScreen* finish = nullptr;
    TableView* table = nullptr;
    BounceButtonView* claim = nullptr;
    std::vector<engine::Ref<CharacterData>> racers;
};

TEST_F(FinishScreenTest, ARaceWithoutCoinsCountsToZeroAndStillOffersTheClaim) {
    Build(4);
    Coins(100, 100);
    Racer("You", 3, true);
    Racer("Bot", 2);
    Win();
    EXPECT_EQ(finish->coinsCountSign->text, "+0");
    // The player's row shows the income of the race, here 100 - 100 = 0, and not a price for his
    // three pushers.
    EXPECT_EQ(RowCoins(0), "0");
    EXPECT_EQ(table->rows[0]->nick->text, "You");
    EXPECT_TRUE(claim->IsVisible());
    EXPECT_TRUE(claim->IsBouncing());
    EXPECT_EQ(finish->level->text, "Level 7 Completed!");
}

TEST_F(FinishScreenTest, CoinsCountUpThenRowsAppearOneByOneThenTheClaim) {
    Build(4);
    Coins(100, 130);
    Racer("You", 3, true);
    Racer("Bot1", 2);
    Racer("Bot2", 1);
    // 0.3 s into the 0.5 s count, so the sign must lie strictly between its start and its end.
    Win(0.3f);
    const std::string midway = finish->coinsCountSign->text;
    EXPECT_NE(midway, "+0");
    EXPECT_NE(midway, "+30");
    // Rows wait for the count to finish.
    EXPECT_EQ(table->RowsShown(), 0);
    EXPECT_FALSE(claim->IsVisible());
    // Now at 0.6 s: the count ended at 0.5 s and the first row is up, with the second still to
    // come.
    StepSeconds(0.3f);
    EXPECT_EQ(finish->coinsCountSign->text, "+30");
    EXPECT_EQ(table->RowsShown(), 1);
    // At 0.8 s two of the three racers have their rows.
    StepSeconds(0.2f);
    EXPECT_EQ(table->RowsShown(), 2);
    EXPECT_FALSE(claim->IsVisible()) << "the claim waits for the whole table";
    // At 1.4 s the third row is in as well. The fourth has no racer and must not hold the claim
    // back.
    StepSeconds(0.6f);
    EXPECT_TRUE(claim->IsVisible());
}

TEST_F(FinishScreenTest, FiveRacersFillCoinsInTheFirstFourRowsOnlyABotPaysTwentyAPusher) {
    Build(5);
    Coins(0, 25);
    Racer("You", 3, true);
    Racer("Bot7", 7);
    Racer("Bot1", 1);
    Racer("Bot2", 2);
    Racer("Bot4", 4);
    Win();
    // The player gets the income of 25 - 0. The bots' rows are 7 * 20 = 140, 1 * 20 = 20 and 2 *
    // 20 = 40, while the last bot's 80 is never written.
    EXPECT_EQ(RowCoins(0), "25");
    EXPECT_EQ(RowCoins(1), "140");
    EXPECT_EQ(RowCoins(2), "20");
    EXPECT_EQ(RowCoins(3), "40");
    EXPECT_EQ(RowCoins(4), "designed") << "the fifth row shows only the name";
}

TEST_F(FinishScreenTest, TheTableFillsTheRowsItHasAndTheClaimStillComes) {
    struct Case {
        int racers;
        int rows;
        int shown;
    };
    // One case has a racer too many for the rows, the other has no racers at all, so there is no
    // last row for the claim to wait for.
    for (const Case& c : {Case{6, 5, 5}, Case{0, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.racers) + " racers, " + std::to_string(c.rows) + " rows");
        SetUpFresh();
        log.Clear();
        // The list is a member of the fixture and would otherwise carry the previous case's racers
        // into this one.
        racers.clear();
        Build(c.rows);
        for (int i = 0; i < c.racers; ++i) Racer("R" + std::to_string(i), 1, i == 0);
        Win();
        EXPECT_EQ(table->RowsShown(), c.shown);
        EXPECT_TRUE(claim->IsVisible());
        // The message is expected in the crowded case and must be absent in the empty one.
        EXPECT_EQ(log.ContainsSubstring("6 racers but 5 rows"), c.racers > c.rows);
    }
}

TEST_F(FinishScreenTest, AClaimWithEveryCarUnlockedStoresTheCoinsAndLoadsTheNextLevel) {
    Build(2);
    auto* shop = MakeScreen<StockedShop>("Shop");
    // Held as a Ref because loading the level may destroy the screen, and the Ref can then be
    // tested where a plain pointer could not.
    engine::Ref<GiftScreen> gift = MakeScreen<GiftScreen>("Gift");
    shop->locked = false;
    Coins(100, 160);
    Racer("You", 3, true);
    Win();
    Tap(At(kClaim));
    // The full current amount of 160 is stored, not just the 60 earned.
    EXPECT_EQ(DataDistributor::SavedCoins().Value(), 160);
    EXPECT_EQ(StoredLevel(), "L2");
    // The next level's load takes the screens with the old scene.
    EXPECT_TRUE(!gift || !gift->IsVisible());
}

TEST_F(FinishScreenTest, AClaimWithALockedCarStoresTheCoinsAndShowsTheGiftAlone) {
    Build(2);
    auto* shop = MakeScreen<StockedShop>("Shop");
    auto* gift = MakeScreen<GiftScreen>("Gift");
    shop->locked = true;
    Coins(100, 160);
    Racer("You", 3, true);
    Win();
    Tap(At(kClaim));
    // Longer than the 0.3 s fade-out, so the finish screen is gone and the gift stands alone.
    StepSeconds(0.5f);
    EXPECT_EQ(DataDistributor::SavedCoins().Value(), 160);
    EXPECT_EQ(levels->GetCurrentLevel().name, "L1");
    EXPECT_NE(StoredLevel(), "L2") << "no level is loaded";
    EXPECT_TRUE(gift->IsVisible());
    EXPECT_FALSE(finish->IsVisible());
}

TEST_F(FinishScreenTest, WithoutAShopOrAGiftScreenTheClaimSaysSoAndMovesOn) {
    for (bool withShop : {false, true}) {
        SCOPED_TRACE(withShop ? "a locked car but no gift screen" : "no shop screen");
        SetUpFresh();
        racers.clear();
        Build(2);
        // With a locked car the claim wants the gift screen, which is not there. Without the shop
        // it cannot tell whether a car is locked. Both have to end in the next level.
        if (withShop) MakeScreen<StockedShop>("Shop")->locked = true;
        Racer("You", 3, true);
        Win();
        Tap(At(kClaim));
        EXPECT_EQ(StoredLevel(), "L2");
        EXPECT_TRUE(log.ContainsSubstring(withShop ? "no GiftScreen registered" : "no ShopScreen with a shop"));
    }
}

TEST_F(FinishScreenTest, ADoubleTapOnClaimNeverSkipsALevel) {
    Build(2);
    MakeLoading();
    MakeScreen<StockedShop>("Shop");
    Racer("You", 3, true);
    Win();
    Tap(At(kClaim));
    Tap(At(kClaim));  // the finish screen is still fading out
    // Makes sure the second tap could still reach the button; were it already inactive, the test
    // would prove nothing.
    ASSERT_TRUE(claim->gameObject()->activeInHierarchy());
    // Two claims that both counted would have moved on past L2.
    EXPECT_EQ(StoredLevel(), "L2");
    StepSeconds(0.6f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "L2");
}

TEST_F(FinishScreenTest, AClaimNeverLowersTheStoredCoins) {
    Build(2);
    MakeScreen<StockedShop>("Shop");
    // The current amount lies 60 below the bank, so the income would be negative.
    Coins(100, 40);
    Racer("You", 3, true);
    Win();
    // The sign stops at zero and does not show -60.
    EXPECT_EQ(finish->coinsCountSign->text, "+0");
    // Called directly, since this test is about the stored amount and not about the button.
    finish->Claim();
    EXPECT_EQ(DataDistributor::SavedCoins().Value(), 100);
    EXPECT_TRUE(log.ContainsSubstring("CurrentCoins (40) is below SavedCoins (100); the stored coins are kept"));
}

TEST_F(FinishScreenTest, WithoutALevelManagerTheClaimSaysSoAndTheScreenStays) {
    Build(2);
    MakeScreen<StockedShop>("Shop");
    levels->gameObject()->SetActive(false);
    engine::DestroyImmediate(levels->gameObject());
    Coins(10, 30);
    Racer("You", 3, true);
    Win();
    finish->Claim();
    // The coins are banked even though no level can be loaded, so the player keeps the 20 earned.
    EXPECT_EQ(DataDistributor::SavedCoins().Value(), 30);
    EXPECT_TRUE(log.ContainsSubstring("no LevelManager; the next level cannot be loaded"));
    // With nowhere to go the screen must not fade out, or the player would be left with no screen
    // at all.
    EXPECT_TRUE(finish->IsVisible());
}

}  // namespace
}  // namespace screens_test
