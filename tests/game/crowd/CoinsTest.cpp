// Coins paid by dudes joining the player's car: the queue of coin effects,
// the flying icon, the "+N" text, and the rule that each coin is credited
// exactly once whatever happens on the way.
#include <nlohmann/json.hpp>

#include "game/economy/Wallet.h"
#include "tests/game/crowd/CoinsFixture.h"

namespace {

using namespace crowd_test;
using Quorvi::SDK::Systems::DataDistributor;

// That is 35 frames of 0.02 s, five more than the 0.6 s flight takes.
constexpr float kLanded = 0.6f + 0.1f;  // the default flight, and a little more

// Follows one join frame by frame: the touch queues two actions, frame 1 starts the flight, frame
// 2 the text, and the landing pays.
TEST_F(CoinsTest, AJoinFliesTheCoinFromTheDudeToTheCounterThenShowsTheText) {
    TestLevel l = MakeLevel();
    TestCar car = MakeCar("Player", true, 2);
    JointHolder* d = MakeCoinDude("D", 5);
    Step();
    const int before = Current();
    Touch(d, car);
    EXPECT_EQ(l.pipeline->QueueLength(), 2u);
    EXPECT_EQ(Current(), before) << "paid when the icon lands, not on the join";

    const engine::Vector3 from = l.camera->WorldToScreenPoint(d->transform()->position());
    Step();  // the flight's turn
    EXPECT_TRUE(Coin(d)->Flying());
    EXPECT_FALSE(Coin(d)->feedbackTween) << "the text has the next frame";
    ASSERT_EQ(l.pipeline->UsedCoins(), 1u);
    EXPECT_EQ(ShownIcons(l), 1);
    engine::Image* icon = nullptr;
    for (engine::Transform* c : l.hud->transform()->children())
        if (auto* i = c->gameObject()->GetComponent<engine::Image>(); i && c->gameObject()->activeSelf()) icon = i;
    ASSERT_NE(icon, nullptr);
    auto* rect = icon->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rect->ScreenPosition().x, from.x, 3.f);
    EXPECT_NEAR(rect->ScreenPosition().y, from.y, 3.f);

    Step();
    EXPECT_TRUE(Coin(d)->feedbackTween);
    EXPECT_EQ(Coin(d)->collectText->text, "+5");
    EXPECT_EQ(l.pipeline->QueueLength(), 0u);

    StepSeconds(kLanded);
    EXPECT_TRUE(Coin(d)->Credited());
    EXPECT_EQ(Current(), before + 5);
    const engine::Vector2 target = l.counterIcon->ScreenPosition();
    // The icon is back in the pool but keeps its last position, so rect still shows where the
    // flight ended.
    EXPECT_NEAR(rect->ScreenPosition().x, target.x, 0.5f);
    EXPECT_NEAR(rect->ScreenPosition().y, target.y, 0.5f);
    EXPECT_EQ(ShownIcons(l), 0);
    EXPECT_EQ(l.pipeline->UsedCoins(), 0u);
    EXPECT_EQ(l.pipeline->FreeCoins(), 4u);
    EXPECT_EQ(l.counterLabel->text, std::to_string(before + 5));

    StepSeconds(1);
    EXPECT_FALSE(Coin(d)->collectText) << "the text goes once it has floated";
    EXPECT_EQ(Current(), before + 5);
}

// Ten joins in one frame, one action a frame: coin, text, coin, text...
TEST_F(CoinsTest, TenJoinsInOneFrameRunOverTwentyFramesCoinAndTextAlternating) {
    TestLevel l = MakeLevel();  // a pool of 4: it grows for the burst
    TestCar car = MakeCar("Player", true, 10);
    std::vector<JointHolder*> dudes;
    for (int i = 0; i < 10; ++i) dudes.push_back(MakeCoinDude("D" + std::to_string(i), 5, {i * 0.5f, 0, 10}));
    Step();
    for (JointHolder* d : dudes) Touch(d, car);
    ASSERT_EQ(l.pipeline->QueueLength(), 20u);
    // Dude i has its coin in frame 2i + 1 and its text in frame 2i + 2: dude 3 in frames 7 and 8.
    // The checks compare both ways, so an action that comes early fails as well as a late one.
    for (int frame = 1; frame <= 20; ++frame) {
        Step();
        EXPECT_EQ(l.pipeline->QueueLength(), 20u - frame) << frame;
        for (int i = 0; i < 10; ++i) {
            const bool coinStarted = Coin(dudes[i])->Flying() || Coin(dudes[i])->Credited();
            EXPECT_EQ(coinStarted, 2 * i + 1 <= frame) << "dude " << i << " frame " << frame;
            EXPECT_EQ(static_cast<bool>(Coin(dudes[i])->feedbackTween), 2 * i + 2 <= frame) << "dude " << i << " frame " << frame;
        }
    }
    // 20 frames are 0.4 s, short of the 0.6 s flight, so even the coin from frame 1 is still in
    // the air.
    EXPECT_EQ(Current(), 0) << "no icon has landed yet";
    EXPECT_EQ(l.pipeline->UsedCoins(), 10u);
    StepSeconds(kLanded);
    EXPECT_EQ(Current(), 50);
    EXPECT_EQ(l.pipeline->UsedCoins(), 0u);
    EXPECT_EQ(l.pipeline->FreeCoins(), 10u);
    EXPECT_EQ(ShownIcons(l), 0);
}

TEST_F(CoinsTest, EffectsPerFrameBelowOneStillRunsOneAFrame) {
    // Two joins queue four actions. Counts below one act as one and leave 3, a count of 3 leaves
    // 1, and 10 stops at the end of the queue.
    struct Case {
        int perFrame;
        size_t leftAfterOneFrame;
    } cases[] = {{0, 3}, {-3, 3}, {1, 3}, {3, 1}, {10, 0}};
    for (const Case& c : cases) {
        // Each case gets a fresh world and a reset balance; otherwise the second case would read
        // 20 coins, not 10. TearDown comes first because the test framework has already called
        // SetUp.
        TearDown();
        SetUp();
        LevelParts parts;
        parts.effectsPerFrame = c.perFrame;
        TestLevel l = MakeLevel(parts);
        TestCar car = MakeCar("Player", true, 2);
        JointHolder* a = MakeCoinDude("A");
        JointHolder* b = MakeCoinDude("B", 5, {1, 0, 10});
        Step();
        Touch(a, car);
        Touch(b, car);
        Step();
        EXPECT_EQ(l.pipeline->QueueLength(), c.leftAfterOneFrame) << c.perFrame;
        // 0.1 s is five frames, enough for the three actions left at one a frame, before the
        // flights are waited out.
        StepSeconds(0.1f + kLanded);
        EXPECT_EQ(Current(), 10) << c.perFrame;
    }
}

TEST_F(CoinsTest, TheTextFloatsOnceAndASecondFeedbackDoesNothing) {
    MakeLevel();
    JointHolder* d = MakeCoinDude("D", 7);
    CoinTrigger* coin = Coin(d);
    coin->offset = {0, 1, 0};
    coin->time = 0.5f;
    engine::TextMesh* text = coin->collectText.Get();
    const engine::Vector3 start = text->transform()->position();
    coin->CollectionFeedback();
    StepSeconds(0.2f);
    coin->CollectionFeedback();  // while floating: no second float
    // This reaches 0.48 s of the 0.5 s float: at an even pace the text is 0.96 up, within 0.05 of
    // the full 1.
    StepSeconds(0.28f);
    ASSERT_TRUE(coin->collectText);
    EXPECT_EQ(text->text, "+7");
    EXPECT_NEAR(text->transform()->position().y, start.y + 1, 0.05f);
    // Now 0.58 s in. A float restarted by the call at 0.2 s would last until 0.7 s, so the text
    // being gone shows that call did nothing.
    StepSeconds(0.1f);
    EXPECT_FALSE(coin->collectText);
    coin->CollectionFeedback();  // the text is gone
    EXPECT_FALSE(coin->feedbackTween);
    EXPECT_EQ(Current(), 0) << "the text pays nothing";

    JointHolder* bare = MakeCoinDude("Bare");
    engine::DestroyImmediate(Coin(bare)->collectText->gameObject());
    Coin(bare)->CollectionFeedback();
    EXPECT_FALSE(Coin(bare)->feedbackTween);
}

TEST_F(CoinsTest, WithCoinCollectionOffEachJoinPaysAtOnceAndNothingMoves) {
    TestLevel l = MakeLevel();
    DataDistributor::CanCollectCoins() = false;
    TestCar car = MakeCar("Player", true, 3);
    std::vector<JointHolder*> dudes;
    for (int i = 0; i < 3; ++i) dudes.push_back(MakeCoinDude("D" + std::to_string(i), 4, {i * 1.f, 0, 10}));
    Step();
    for (int i = 0; i < 3; ++i) {
        Touch(dudes[i], car);
        // Paid inside the touch, before a frame runs: 4, 8, then 12.
        EXPECT_EQ(Current(), 4 * (i + 1));
    }
    EXPECT_EQ(l.pipeline->QueueLength(), 0u);
    StepSeconds(1);
    EXPECT_EQ(Current(), 12);
    EXPECT_EQ(l.pipeline->UsedCoins(), 0u);
    for (JointHolder* d : dudes) {
        EXPECT_TRUE(Coin(d)->Credited());
        EXPECT_FALSE(Coin(d)->feedbackTween);
        EXPECT_EQ(Coin(d)->collectText->text, "");
    }
}

// Whatever piece of the flight is missing, the coin is paid, once, and no
// icon is left on screen.
TEST_F(CoinsTest, ACoinThatCannotFlyIsPaidAtOnce) {
    // Each case drops one piece and keeps the defaults for the rest, except that dropping the HUD
    // takes its counter icon along.
    struct Case {
        const char* name;
        LevelParts parts;
    } cases[] = {
        {"no game manager", {.gameManager = false}},
        {"no pipeline", {.pipeline = false}},
        {"no coin icon template", {.iconTemplate = false}},
        {"no UI manager", {.uiManager = false}},
        {"no HUD", {.hud = false}},
        {"a HUD without its counter icon", {.counterIcon = false}},
        {"no race camera", {.camera = false}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        TestLevel l = MakeLevel(c.parts);
        TestCar car = MakeCar("Player", true, 1);
        JointHolder* d = MakeCoinDude("D", 5);
        Step();
        Touch(d, car);
        // Three frames are 0.06 s, far less than a flight, so the 5 coins cannot have come from a
        // landing. Payment at the touch and payment at the coin's turn in the queue both pass.
        Step(3);
        EXPECT_EQ(Current(), 5) << c.name;
        EXPECT_TRUE(Coin(d)->Credited()) << c.name;
        EXPECT_EQ(ShownIcons(l), 0) << c.name;
        if (l.pipeline) EXPECT_EQ(l.pipeline->UsedCoins(), 0u) << c.name;
        StepSeconds(kLanded);
        EXPECT_EQ(Current(), 5) << c.name;
    }
}

TEST_F(CoinsTest, ADudeGoneBeforeItsTurnIsStillPaidOnce) {
    TestLevel l = MakeLevel();
    TestCar car = MakeCar("Player", true, 2);
    JointHolder* first = MakeCoinDude("First", 5);
    JointHolder* gone = MakeCoinDude("Gone", 3, {1, 0, 10});
    Step();
    Touch(first, car);
    Touch(gone, car);
    // Destroyed after the touch, so its two actions are already queued and must still work when
    // the dude no longer exists.
    engine::Destroy(gone->gameObject());
    Step();  // the first coin flies; the second dude is torn down at the frame's end
    EXPECT_EQ(Current(), 0);
    // Frames 2 to 4. The gone dude's coin has its turn in frame 3 and pays its 3 at once, while
    // the first dude's 5 is still in the air.
    Step(3);  // first's text, then the gone dude's coin and text
    EXPECT_EQ(Current(), 3) << "the gone dude's coin is paid when its turn comes";
    EXPECT_EQ(l.pipeline->QueueLength(), 0u);
    StepSeconds(kLanded);
    EXPECT_EQ(Current(), 8);
    EXPECT_EQ(l.pipeline->UsedCoins(), 0u);
}

TEST_F(CoinsTest, ADudeDestroyedMidFlightIsPaidThenAndItsIconGoesBack) {
    TestLevel l = MakeLevel();
    TestCar car = MakeCar("Player", true, 1);
    JointHolder* d = MakeCoinDude("D", 5);
    Step();
    Touch(d, car);
    // The flight starts in frame 1, so it is about 0.1 s into its 0.6 s.
    Step(5);
    ASSERT_TRUE(Coin(d)->Flying());
    EXPECT_EQ(ShownIcons(l), 1);
    engine::Destroy(d->gameObject());
    Step();
    EXPECT_EQ(Current(), 5);
    EXPECT_EQ(ShownIcons(l), 0);
    EXPECT_EQ(l.pipeline->UsedCoins(), 0u);
    EXPECT_EQ(l.pipeline->FreeCoins(), 4u);
    // Runs past the moment the icon would have landed: the flight cut short must not pay again.
    StepSeconds(kLanded);
    EXPECT_EQ(Current(), 5);
}

// The pipeline going away settles what it still owes: queued coins are paid,
// lent icons come back; a coin already in the air lands and pays as usual.
TEST_F(CoinsTest, DestroyingThePipelineLosesNoCoinAndLeavesNoIconOnScreen) {
    TestLevel l = MakeLevel();
    TestCar car = MakeCar("Player", true, 3);
    std::vector<JointHolder*> dudes;
    for (int i = 0; i < 3; ++i) dudes.push_back(MakeCoinDude("D" + std::to_string(i), 5, {i * 1.f, 0, 10}));
    Step();
    for (JointHolder* d : dudes) Touch(d, car);
    // Leaves five actions queued: the first dude's text, then a coin and a text for each of the
    // other two.
    Step();  // the first coin flies
    ASSERT_TRUE(Coin(dudes[0])->Flying());
    // Immediate, so the queued coins are settled before the next line. The pointer in l.pipeline
    // must not be used from here on.
    engine::DestroyImmediate(l.pipeline->gameObject());
    EXPECT_EQ(Current(), 10) << "the two queued coins";
    // The airborne coin loses its icon here, yet its flight runs on and adds its 5 at the landing,
    // for 15 in all.
    EXPECT_EQ(ShownIcons(l), 0);
    StepSeconds(kLanded);
    EXPECT_EQ(Current(), 15);
    for (JointHolder* d : dudes) EXPECT_TRUE(Coin(d)->Credited());
}

TEST_F(CoinsTest, TheQueueAndThePoolAreReadyBeforeTheFirstFrame) {
    TestLevel l = MakeLevel();
    EXPECT_EQ(l.pipeline->FreeCoins(), 4u);
    int ran = 0;
    l.pipeline->Add([&] { ++ran; });
    l.pipeline->Add({});  // an empty action is dropped
    l.pipeline->Add([&] { ++ran; });
    engine::Image* icon = l.pipeline->GetCoin();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform()->parent(), l.hud->transform());
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    l.pipeline->ReleaseCoin(icon);
    // Listing an icon twice as free would let two flights share it; the count stays 4, not 5.
    l.pipeline->ReleaseCoin(icon);  // a second release changes nothing
    EXPECT_EQ(l.pipeline->FreeCoins(), 4u);
    Step(3);
    EXPECT_EQ(ran, 2);
}

// A pipeline that wakes before the UI manager makes its pool under the HUD on
// its first frame; a reused icon starts as the template does.
TEST_F(CoinsTest, APipelineWakingBeforeTheUIGetsItsPoolOnTheFirstFrame) {
    engine::GameObject* t = Make("Template");
    t->SetActive(false);
    t->AddComponent<engine::RectTransform>();
    auto* templ = t->AddComponent<engine::Image>();
    // Neither 0 nor 1, so the check at the end can tell the template's value from a plain default.
    templ->color.a = 0.8f;
    // Wakes at once, with neither template nor UI manager there yet, so the pool has to wait; the
    // fields are set just after.
    auto* early = MakeWith<EffectPipeline>("EarlyEffects");
    early->coinTemplate = templ;
    early->poolSize = 2;
    TestLevel l = MakeLevel([] {
        LevelParts p;
        p.pipeline = false;
        return p;
    }());
    l.gm->effectPipeline = early;
    Step();
    EXPECT_EQ(early->FreeCoins(), 2u);
    engine::Image* icon = early->GetCoin();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform()->parent(), l.hud->transform());
    icon->color.a = 0.f;  // as a finished flight leaves it
    icon->transform()->SetLocalScale({1, 1, 1});
    early->ReleaseCoin(icon);
    // Moves the other icon behind the used one: the idle order goes from other, used to used,
    // other, so the next GetCoin returns the used icon and its reset can be checked.
    early->ReleaseCoin(early->GetCoin());  // the other idle one
    engine::Image* again = early->GetCoin();
    ASSERT_EQ(again, icon);
    EXPECT_FLOAT_EQ(again->color.a, 0.8f);
}

// The level's coins through the counter: a restart drops the race's coins, a
// claim banks them.
TEST_F(CoinsTest, ThreeJoinsAtFiveThenARestartOrAClaim) {
    for (bool claim : {false, true}) {
        TearDown();
        SetUp();
        // Set before the level is made, because the counter takes the current coins from the bank
        // when it starts.
        DataDistributor::SavedCoins().SetValue(100);
        TestLevel l = MakeLevel();
        TestCar car = MakeCar("Player", true, 3);
        std::vector<JointHolder*> dudes;
        for (int i = 0; i < 3; ++i) dudes.push_back(MakeCoinDude("D" + std::to_string(i), 5, {i * 1.f, 0, 10}));
        Step();
        EXPECT_EQ(Current(), 100) << "the counter starts the level from the bank";
        for (JointHolder* d : dudes) Touch(d, car);
        // Three joins make six actions, so six frames start everything, the last coin in frame 5;
        // kLanded then covers its flight.
        StepSeconds(6 * 0.02f + kLanded);
        EXPECT_EQ(Current(), 115);
        EXPECT_EQ(l.counterLabel->text, "115");
        EXPECT_EQ(DataDistributor::SavedCoins().Value(), 100);
        if (claim) Quorvi::Trundle::Economy::Wallet::Claim();
        // The next level scene's counter.
        engine::DestroyImmediate(l.counter->gameObject());
        // Made once the old counter is gone, so that just one is alive. When it starts, it sets
        // the current coins from the bank: 115 after a claim, back to 100 without.
        MakeWith<Counter>("NextCounter");
        Step();
        EXPECT_EQ(DataDistributor::SavedCoins().Value(), claim ? 115 : 100) << claim;
        EXPECT_EQ(Current(), DataDistributor::SavedCoins().Value()) << claim;
    }
}

TEST_F(CoinsTest, StateDumpsShowTheQueuePoolAndCoin) {
    TestLevel l = MakeLevel();
    TestCar car = MakeCar("Player", true, 1);
    JointHolder* d = MakeCoinDude("D", 5);
    Step();
    Touch(d, car);
    engine::Json pipe, coin;
    // Dumped between the touch and the first frame: both actions are waiting and no icon is lent.
    l.pipeline->ExposeState(pipe);
    Coin(d)->ExposeState(coin);
    EXPECT_EQ(pipe["pipeline"], 2);
    EXPECT_EQ(pipe["effectsPerFrame"], 1);
    EXPECT_EQ(pipe["coinPool"]["free"], 4);
    EXPECT_EQ(pipe["coinPool"]["used"], 0);
    EXPECT_EQ(coin["coinPerDude"], 5);
    EXPECT_EQ(coin["credited"], false);
    StepSeconds(0.04f + kLanded);
    // A fresh object, so the credited value read next cannot be left over from the first dump.
    coin = engine::Json::object();
    Coin(d)->ExposeState(coin);
    EXPECT_EQ(coin["credited"], true);
    engine::Json counter;
    l.counter->ExposeState(counter);
    EXPECT_EQ(counter["CurrentCoins"], 5);
}

}  // namespace
