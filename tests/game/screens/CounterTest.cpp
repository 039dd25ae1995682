// The race HUD's coin counter: it starts the level from the bank, shows every
// change with a punch, and lets go of the coin value when destroyed.
#include "game/screens/Counter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/DataDistributor.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::Trundle::UI::UIElements::Counter;

class CounterTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The coin values are shared by the whole process, so without the reset listeners and
        // amounts from one test would reach the next.
        DataDistributor::ResetForTests();
    }
    // The rectangle and the label are added before the counter, and its fields are set before the
    // first step, when it starts up and needs them.
    Counter* MakeCounter() {
        engine::GameObject* go = Make("Counter");
        go->AddComponent<engine::RectTransform>();
        label = go->AddComponent<engine::Text>();
        auto* c = go->AddComponent<Counter>();
        c->counter = label;
        c->punch = {0.3f, 0.3f, 0};
        c->duration = 0.5f;
        return c;
    }
    engine::Text* label = nullptr;
};

TEST_F(CounterTest, TheFirstFrameStartsTheLevelFromTheBankAndShowsIt) {
    DataDistributor::SavedCoins().SetValue(120);
    DataDistributor::CurrentCoins().SetValue(135);  // left over from a race that was not claimed
    Counter* c = MakeCounter();
    Step();
    // The unclaimed 135 is dropped in favour of the banked 120.
    EXPECT_EQ(DataDistributor::CurrentCoins().Value(), 120);
    EXPECT_EQ(label->text, "120");
    EXPECT_FALSE(c->sequence) << "showing the start value is no change";
}

TEST_F(CounterTest, ASecondChangeCutsTheFirstPunchShortAndPunchesAgain) {
    Counter* c = MakeCounter();
    // The start-up copy from the bank has to be over first, or it would overwrite the change made
    // below.
    Step();
    DataDistributor::CurrentCoins().SetValue(5);
    // 0.06 s into a punch of 0.5 s the scale is clearly away from 1.
    StepSeconds(0.06f);
    // A second handle to the same sequence, so its end can still be seen once the counter has
    // moved on to a new one.
    engine::Sequence first = c->sequence;
    ASSERT_TRUE(first);
    EXPECT_NE(c->transform()->localScale(), engine::Vector3(1, 1, 1)) << "punching";
    DataDistributor::CurrentCoins().SetValue(9);
    // No step lies in between: the assignment itself ends the old punch and restores the scale, so
    // the new one starts from 1 and not from a half-finished size.
    EXPECT_FALSE(first);
    EXPECT_EQ(c->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_TRUE(c->sequence);
    EXPECT_EQ(label->text, "9");
    // Longer than the 0.5 s duration, so the second punch has run out.
    StepSeconds(0.6f);
    EXPECT_FALSE(c->sequence);
    EXPECT_NEAR(c->transform()->localScale().x, 1, 1e-4f);
}

TEST_F(CounterTest, ADestroyedCounterStopsListening) {
    // Counted before the counter exists, so the test holds whatever else is listening.
    const size_t listeners = DataDistributor::CurrentCoins().OnChangedEvent.Count();
    Counter* c = MakeCounter();
    Step();
    EXPECT_EQ(DataDistributor::CurrentCoins().OnChangedEvent.Count(), listeners + 1);
    DataDistributor::CurrentCoins().SetValue(3);
    engine::DestroyImmediate(c->gameObject());
    EXPECT_EQ(DataDistributor::CurrentCoins().OnChangedEvent.Count(), listeners);
    // A listener left behind would be called here on a destroyed counter.
    DataDistributor::CurrentCoins().SetValue(4);  // nobody left to show it
    Step();
}

}  // namespace
