/*
 * Checks the static Prefs interface on its in-memory store: values round-trip by kind, a missing
 * key or a value of another kind yields the caller's default, and deletion removes keys. The store
 * is shared global state, so the fixture swaps in an empty one before and after each test.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::UseInMemory(); }
    void TearDown() override { Prefs::UseInMemory(); }
};

TEST_F(PrefsTest, ValuesOfEachKindComeBackExactly) {
    Prefs::SetInt("i", std::numeric_limits<std::int32_t>::min());
    Prefs::SetFloat("f", 0.1f);
    // The explicit length keeps the NUL and the b; built from the bare literal, the string would
    // end after a.
    Prefs::SetString("s", std::string("a\0b", 3));
    Prefs::SetString("", "empty key");
    EXPECT_EQ(Prefs::GetInt("i"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Prefs::GetFloat("f"), 0.1f);
    EXPECT_EQ(Prefs::GetString("s"), std::string("a\0b", 3));
    EXPECT_EQ(Prefs::GetString(""), "empty key");
}

TEST_F(PrefsTest, AbsentKeysAndOtherKindsGiveTheDefault) {
    EXPECT_EQ(Prefs::GetInt("none", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::GetString("none", "d"), "d");
    EXPECT_FALSE(Prefs::HasKey("none"));

    Prefs::SetInt("k", 5);
    // The key exists but holds an int, so each getter of another kind returns its default.
    EXPECT_EQ(Prefs::GetString("k", "fallback"), "fallback");
    EXPECT_EQ(Prefs::GetFloat("k", 2.0f), 2.0f);
    EXPECT_TRUE(Prefs::HasKey("k"));
    Prefs::SetString("k", "text");  // another kind replaces the value
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "text");
}

TEST_F(PrefsTest, KeysAreCaseSensitiveAndDeletable) {
    Prefs::SetInt("Coins", 1);
    Prefs::SetInt("coins", 2);
    EXPECT_EQ(Prefs::GetInt("Coins"), 1);
    EXPECT_EQ(Prefs::GetInt("coins"), 2);
    Prefs::DeleteKey("Coins");
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_TRUE(Prefs::HasKey("coins"));
    // Deleting an absent key must be harmless.
    Prefs::DeleteKey("never there");
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("coins"));
    EXPECT_TRUE(Prefs::Store().Keys().empty());
}

TEST_F(PrefsTest, UseInMemoryStartsEmpty) {
    Prefs::SetInt("a", 1);
    Prefs::UseInMemory();
    EXPECT_FALSE(Prefs::HasKey("a"));
}

}  // namespace
