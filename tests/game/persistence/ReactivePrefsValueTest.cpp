/*
 * Checks observable values whose only copy is the preferences entry under their name. Construction
 * writes the default if the key is absent, each read goes to the store, and an assignment fetches
 * the old value, writes the new one and then tells the listeners. The later tests fix the stored
 * form of each value type and how strictly text is parsed back. Tests often change the store
 * directly to prove that nothing is cached.
 */
#include "game/persistence/ReactivePrefsValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "game/persistence/StoredRecords.h"

namespace {

using namespace QuorviLab::Reactive;
using namespace QuorviLab::Reactive::ReactivePrefs;
using engine::Prefs;
using Calls = std::vector<std::pair<int, int>>;

class ReactivePrefsValueTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::UseInMemory(); }
};

TEST_F(ReactivePrefsValueTest, ConstructionStoresTheDefaultOnlyWhenTheKeyIsAbsent) {
    ReactivePrefsInt coins(0, "SavedCoins");
    EXPECT_TRUE(Prefs::HasKey("SavedCoins"));
    EXPECT_EQ(coins.Value(), 0);
    EXPECT_EQ(coins.OldValue(), 0);

    Prefs::SetInt("SavedCoins", 120);
    // The key already exists, so this default of 0 must not overwrite the 120.
    ReactivePrefsInt again(0, "SavedCoins");
    EXPECT_EQ(again.Value(), 120);
    EXPECT_EQ(coins.Value(), 120);  // no copy in memory: every read is the store's
    EXPECT_EQ(again.ValueName(), "SavedCoins");
    EXPECT_EQ(again.DefaultValue(), 0);
}

TEST_F(ReactivePrefsValueTest, AssignmentWritesThenNotifiesWithTheStoredOldValue) {
    Prefs::SetInt("SavedCoins", 120);
    ReactivePrefsInt coins(0, "SavedCoins");
    Calls calls;
    coins.AddListener(Callback<int, int>([&](int o, int n) { calls.push_back({o, n}); }));
    EXPECT_EQ(calls, (Calls{{0, 120}}));  // (default of int, stored value)
    // The old value handed to the listener is the 120 found in the store, not the default of 0.
    coins.SetValue(30);
    EXPECT_EQ(calls.back(), (std::pair{120, 30}));
    EXPECT_EQ(coins.OldValue(), 120);
    EXPECT_EQ(Prefs::GetInt("SavedCoins"), 30);
    // Equal values are not filtered out, so the listener hears (30, 30).
    coins.SetValue(30);
    EXPECT_EQ(calls.back(), (std::pair{30, 30}));
}

TEST_F(ReactivePrefsValueTest, RemoveAllListenersLeavesOneDoNothingListener) {
    ReactivePrefsInt v(0, "k");
    int calls = 0;
    const Callback<int, int> cb([&](int, int) { ++calls; });
    // With false the listener is not called on being added, so the count starts from assignments
    // alone.
    v.AddListener(cb, false);
    v.AddListener(Callback<int, int>([&](int, int) { ++calls; }), false);
    v.RemoveListener(cb);
    v.SetValue(1);
    // One of the two listeners has been removed, so the assignment adds 1 and not 2.
    EXPECT_EQ(calls, 1);
    v.RemoveAllListeners();
    EXPECT_EQ(v.OnChangedEvent.Count(), 1u);
    v.SetValue(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(ReactivePrefsValueTest, EachClassStoresItsDocumentedEncoding) {
    ReactivePrefsBool flag(true, "flag");
    // The fallback of -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(Prefs::GetInt("flag", -1), 1);
    flag.SetValue(false);
    EXPECT_EQ(Prefs::GetInt("flag", -1), 0);
    // Reading takes a number other than 0 as true, even though writing produces just 0 or 1.
    Prefs::SetInt("flag", 7);
    EXPECT_TRUE(flag.Value());

    ReactivePrefsFloat ratio(0.25f, "ratio");
    EXPECT_EQ(Prefs::GetFloat("ratio"), 0.25f);

    // 64-bit values are kept as decimal text, which also has to carry the lowest one, whose
    // magnitude has no positive counterpart.
    ReactivePrefsLong big(-5, "big");
    EXPECT_EQ(Prefs::GetString("big"), "-5");
    EXPECT_EQ(big.Value(), -5);
    big.SetValue(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Prefs::GetString("big"), "-9223372036854775808");
    EXPECT_EQ(big.Value(), std::numeric_limits<std::int64_t>::min());
    // Empty text reads as zero and is not a parsing error; the time span below follows the same
    // rule.
    Prefs::SetString("big", "");
    EXPECT_EQ(big.Value(), 0);

    ReactivePrefsString name("x", "name");
    EXPECT_EQ(Prefs::GetString("name"), "x");

    // The stored text is the tick count, at 10,000,000 ticks a second.
    ReactivePrefsTimeSpan wait(TimeSpan(15'000'000), "wait");  // 1.5 s
    EXPECT_EQ(Prefs::GetString("wait"), "15000000");
    Prefs::SetString("wait", "");
    EXPECT_EQ(wait.Value(), TimeSpan::zero());

    using UI::ShopTool::Main::Additional::ItemState;
    ReactivePrefsEnum<ItemState> state(ItemState::Unlocked, "state");
    EXPECT_EQ(Prefs::GetInt("state"), 1);
    Prefs::SetInt("state", 9);  // no member has 9: the number stays
    EXPECT_EQ(static_cast<int>(state.Value()), 9);
}

TEST_F(ReactivePrefsValueTest, AnotherKindUnderTheKeyReadsAsTheDefault) {
    Prefs::SetString("SavedCoins", "lots");
    // The key exists, so nothing is written, and the text cannot be read as an int, so the value
    // falls back to 3.
    ReactivePrefsInt coins(3, "SavedCoins");
    EXPECT_EQ(coins.Value(), 3);
    EXPECT_EQ(Prefs::GetString("SavedCoins"), "lots");  // an existing entry is left alone
}

TEST_F(ReactivePrefsValueTest, NonNumericStoredTextIsAnErrorForTheCaller) {
    ReactivePrefsLong big(0, "big");
    Prefs::SetString("big", "12abc");
    EXPECT_THROW(big.Value(), std::invalid_argument);
    // Assigning fails as well, because the old value has to be read first. The exception comes
    // before the write, which is why the text below is unchanged.
    EXPECT_THROW(big.SetValue(1), std::invalid_argument);
    EXPECT_EQ(Prefs::GetString("big"), "12abc");  // nothing repaired
}

TEST(ReactivePrefsConversions, ParseDecimalTextStrictly) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // A sign and surrounding blanks are accepted, and both ends of the 64-bit range must parse
    // exactly.
    for (const Case c : {Case{"0", 0}, Case{"-42", -42}, Case{"+7", 7}, Case{" 12\t", 12}, Case{"", 0},
                         Case{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                         Case{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()}})
        EXPECT_EQ(ReactivePrefsLong::StringToLong(c.text), c.value) << c.text;
    // A lone blank is an error although empty text is 0. Digits outside ASCII are refused too.
    for (const char* bad : {" ", "-", "1 2", "0x10", "1e3", "12abc", "١٢"})
        EXPECT_THROW(ReactivePrefsLong::StringToLong(bad), std::invalid_argument) << bad;
    // The first two lie just one beyond each end of the range. They are well-formed numbers, so
    // the error is out_of_range and not invalid_argument.
    for (const char* big : {"9223372036854775808", "-9223372036854775809", "99999999999999999999"})
        EXPECT_THROW(ReactivePrefsLong::StringToLong(big), std::out_of_range) << big;
    EXPECT_EQ(ReactivePrefsTimeSpan::TimeSpanToString(TimeSpan(-3)), "-3");
    // 864,000,000,000 ticks at 10,000,000 a second are 86,400 s, one day.
    EXPECT_EQ(ReactivePrefsTimeSpan::StringToTimeSpan("864000000000"), TimeSpan(864000000000));
}

}  // namespace
