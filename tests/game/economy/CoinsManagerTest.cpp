// The coin wallet record: loading, spending, adding, a damaged record, and
// its place at the head of the start-up order.
#include "game/economy/CoinsManager.h"

#include <fmt/format.h>

#include <climits>
#include <vector>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/StartUp.h"
#include "game/persistence/PrefsSaver.h"
#include "game/ui/UIManager.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::SDK::Systems::CoinsManager;
using Quorvi::SDK::Systems::PrefsSaver;
using Quorvi::Trundle::Data::CoinsData;

// This must equal the key under which PrefsSaver keeps CoinsData. The tests use it to look at the
// raw entry and to plant damaged text where Init will read it.
constexpr const char* kKey = "Quorvi.Trundle.Data.CoinsData";

class CoinsManagerTest : public testing_support::EngineTest {
protected:
    CoinsManager* MakeManager() { return MakeWith<CoinsManager>("Coins"); }
    // Reads the record back from the store, past the manager's value in memory, so a change that
    // was never saved shows up.
    static int StoredValue() { return PrefsSaver::Deserialize<CoinsData>().value; }
};

TEST_F(CoinsManagerTest, AFirstRunStoresARecordHoldingOne) {
    CoinsManager* coins = MakeManager();
    // Making the manager writes nothing; the record appears only with Init.
    EXPECT_FALSE(engine::Prefs::HasKey(kKey));
    coins->Init();
    EXPECT_EQ(coins->Value(), 1);
    ASSERT_TRUE(engine::Prefs::HasKey(kKey));
    EXPECT_EQ(StoredValue(), 1);
}

TEST_F(CoinsManagerTest, AStoredRecordIsLoaded) {
    PrefsSaver::Serialize(CoinsData{42});
    CoinsManager* coins = MakeManager();
    coins->Init();
    EXPECT_EQ(coins->Value(), 42);
}

TEST_F(CoinsManagerTest, SpendingNeedsANonNegativeAmountWithinTheTotal) {
    PrefsSaver::Serialize(CoinsData{10});
    CoinsManager* coins = MakeManager();
    coins->Init();
    std::vector<int> raised;
    // The listener is added after Init, so the list holds only what the spending below raises.
    coins->OnValueChanged.Add([&](int v) { raised.push_back(v); });
    struct Case {
        int amount;
        bool can;
    } cases[] = {{-1, false}, {0, true}, {10, true}, {11, false}};
    for (const Case& c : cases) EXPECT_EQ(coins->CanSpend(c.amount), c.can) << c.amount;

    // A refused spend has no side effects: no event is raised and the stored 10 stays.
    EXPECT_FALSE(coins->TrySpend(-1));
    EXPECT_FALSE(coins->TrySpend(11));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(StoredValue(), 10);

    EXPECT_TRUE(coins->TrySpend(10));
    EXPECT_EQ(coins->Value(), 0);
    // The event carries the new total, 0, not the amount spent, 10.
    EXPECT_EQ(raised, std::vector<int>{0});
    EXPECT_EQ(StoredValue(), 0);
    EXPECT_FALSE(coins->TrySpend(1));
}

TEST_F(CoinsManagerTest, AddingRaisesStoresAndLogsTheTotal) {
    CoinsManager* coins = MakeManager();
    coins->Init();
    std::vector<int> raised;
    coins->OnValueChanged.Add([&](int v) { raised.push_back(v); });
    StepSeconds(0.5f);
    // A first run starts at 1, so the totals are 1 + 4 = 5 and 5 - 2 = 3. Add accepts a negative
    // amount, which TrySpend refuses.
    coins->Add(4);
    coins->Add(-2);
    EXPECT_EQ(coins->Value(), 3);
    EXPECT_EQ(raised, (std::vector<int>{5, 3}));
    EXPECT_EQ(StoredValue(), 3);
    // The line holds the total and the game time. No frame runs between the adds and this read, so
    // the time is the one that was logged; the half second stepped before moves it off zero.
    const std::string expected = "3- Coins " + fmt::format("{}", engine::Time::time);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, expected)) << expected;

    // 3 + INT_MAX does not fit in an int; the total stops at the limit instead of wrapping below
    // zero.
    coins->Add(INT_MAX);
    EXPECT_EQ(coins->Value(), INT_MAX);
}

// A record that cannot be read stays in the store untouched; the run goes on
// with 1 in memory and saves nothing over it.
TEST_F(CoinsManagerTest, ADamagedRecordIsLoggedWithItsKeyAndKeptAsStored) {
    for (const char* stored : {"not base64 at all!", "", "AAEAAAD/////AQAAAAAAAAAMAgAAAA=="}) {
        engine::Prefs::SetString(kKey, stored);
        // Without this, the errors of earlier rounds would be counted too, and the check for
        // exactly one would fail from the second round on.
        log.Clear();
        CoinsManager* coins = MakeManager();
        coins->Init();
        EXPECT_EQ(coins->Value(), 1) << stored;
        EXPECT_FALSE(coins->Saving());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << stored;
        EXPECT_TRUE(log.ContainsSubstring(std::string("\"") + kKey + "\"")) << stored;
        coins->Add(5);
        EXPECT_TRUE(coins->TrySpend(2));
        // 1 + 5 - 2 = 4: adding and spending work in memory while the stored text stays as
        // planted.
        EXPECT_EQ(coins->Value(), 4);
        EXPECT_EQ(engine::Prefs::GetString(kKey), stored);
        // Destroyed at once, as no frame runs in this loop: the manager is a singleton, and the
        // next round must not start with the old one still in place.
        engine::DestroyImmediate(coins->gameObject());
    }
}

// A screen that notes, when the UI manager sets it up, whether the coins
// manager has already been initialised.
class ProbeScreen : public QuorviLab::UIBuilder::Core::UIElements::ScreenView {
public:
    int* seenCoins = nullptr;

protected:
    void OnInit() override {
        // Saving() stands for a finished Init here, as it is true once a readable or new record is
        // in use. The result is 0 both when there is no manager and when it is not saving yet.
        if (seenCoins) *seenCoins = CoinsManager::I() && CoinsManager::I()->Saving() ? 1 : 0;
    }
};

TEST_F(CoinsManagerTest, StartUpInitialisesTheCoinsManagerBeforeTheScreens) {
    CoinsManager* coins = MakeManager();
    auto* ui = MakeWith<QuorviLab::UIBuilder::Core::UIManager>("UI");
    // -1 means the screen was never set up, which neither result of the probe can be mistaken for.
    int seen = -1;
    auto* probe = MakeWith<ProbeScreen>("Probe");
    probe->seenCoins = &seen;
    ui->screens.emplace_back(probe);
    MakeWith<Quorvi::SDK::Systems::InitManager>("Init");
    Step();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(coins->Saving());
    EXPECT_TRUE(engine::Prefs::HasKey(kKey));
}

TEST_F(CoinsManagerTest, AStartUpWithoutACoinsManagerLogsItAndGoesOn) {
    auto* ui = MakeWith<QuorviLab::UIBuilder::Core::UIManager>("UI");
    int seen = -1;
    auto* probe = MakeWith<ProbeScreen>("Probe");
    probe->seenCoins = &seen;
    ui->screens.emplace_back(probe);
    MakeWith<Quorvi::SDK::Systems::InitManager>("Init");
    MakeWith<Quorvi::Trundle::Managers>("Managers");
    Step();
    // 0 rather than -1: the screens were still set up although the coins manager was missing.
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "InitManager on \"Init\": no CoinsManager in the scene"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Managers on \"Managers\": no CoinsManager in the scene"));
}

TEST_F(CoinsManagerTest, TheManagersStartUpInitialisesTheCoinsManager) {
    CoinsManager* coins = MakeManager();
    // There is no InitManager in this scene, so the coins manager can only have been initialised
    // by Managers.
    MakeWith<Quorvi::Trundle::Managers>("Managers");
    Step();
    EXPECT_TRUE(coins->Saving());
    EXPECT_EQ(StoredValue(), 1);
}

}  // namespace
