/*
 * Checks how typed records are kept as text entries in the preferences, one key for each type and
 * optional salt. Reading a missing record creates and stores a fresh one, while reading an
 * unreadable record throws and leaves the entry untouched. The tests go through the public calls
 * and then look into the in-memory store to see what was really written.
 */
#include "game/persistence/PrefsSaver.h"

#include <gtest/gtest.h>

#include "engine/prefs/Base64.h"
#include "engine/prefs/Prefs.h"
#include "game/persistence/StoredRecords.h"

namespace {

using namespace Quorvi::SDK::Systems;
using Quorvi::Trundle::Data::CoinsData;
using Quorvi::Trundle::UI::Screens::GiftData;
using UI::ShopTool::Main::Additional::ItemState;
using engine::Prefs;

class PrefsSaverTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::UseInMemory(); }
};

TEST_F(PrefsSaverTest, KeysAreTheQualifiedTypeNameAndTheSalt) {
    EXPECT_EQ(PrefsSaver::GetPrefsName<GiftData>(), "Quorvi.Trundle.UI.Screens.GiftData");
    EXPECT_EQ(PrefsSaver::GetPrefsName<CoinsData>(), "Quorvi.Trundle.Data.CoinsData");
    // The salt is appended with no separator, so item 3 ends in "ItemState3".
    EXPECT_EQ(PrefsSaver::GetPrefsName<ItemState>("3"), "UI.ShopTool.Main.Additional.ItemState3");
}

TEST_F(PrefsSaverTest, AMissingRecordIsCreatedFreshAndStored) {
    // A read is also a write here: the fresh record has to be in the store afterwards.
    const GiftData gift = PrefsSaver::Deserialize<GiftData>();
    EXPECT_EQ(gift.ID, 0);
    EXPECT_EQ(gift.progress, 0.0f);
    EXPECT_TRUE(gift.isDefault);
    EXPECT_TRUE(Prefs::HasKey("Quorvi.Trundle.UI.Screens.GiftData"));

    EXPECT_EQ(PrefsSaver::Deserialize<ItemState>("3"), ItemState::Locked);
    EXPECT_TRUE(Prefs::HasKey("UI.ShopTool.Main.Additional.ItemState3"));
    // Reading with a salt must not create the unsalted entry as well.
    EXPECT_FALSE(Prefs::HasKey("UI.ShopTool.Main.Additional.ItemState"));

    // A fresh coin record starts at 1, so a plain zero-filled record would fail.
    EXPECT_EQ(PrefsSaver::Deserialize<CoinsData>().value, 1);
}

TEST_F(PrefsSaverTest, EveryRecordTypeRoundTripsFieldByField) {
    // None of the three values is the fresh one, so a field that was not stored would show.
    PrefsSaver::Serialize(GiftData{12, 0.8f, false});
    const GiftData gift = PrefsSaver::Deserialize<GiftData>();
    EXPECT_EQ(gift.ID, 12);
    // Compared exactly: the float has to come back without any rounding.
    EXPECT_EQ(gift.progress, 0.8f);
    EXPECT_FALSE(gift.isDefault);

    PrefsSaver::Serialize(CoinsData{-7});
    EXPECT_EQ(PrefsSaver::Deserialize<CoinsData>().value, -7);

    PrefsSaver::Serialize(ItemState::Selected, "4");
    EXPECT_EQ(PrefsSaver::Deserialize<ItemState>("4"), ItemState::Selected);
    // Salt 5 was never written, so storing item 4 must not leak into it.
    EXPECT_EQ(PrefsSaver::Deserialize<ItemState>("5"), ItemState::Locked);
}

TEST_F(PrefsSaverTest, ClearDataRemovesTheKey) {
    PrefsSaver::Serialize(GiftData{1, 0.4f, false});
    PrefsSaver::ClearData<GiftData>();
    // HasData only looks. It is the Deserialize after it that brings the key back, as the last
    // check confirms.
    EXPECT_FALSE(PrefsSaver::HasData<GiftData>());
    EXPECT_TRUE(PrefsSaver::Deserialize<GiftData>().isDefault);
    EXPECT_TRUE(PrefsSaver::HasData<GiftData>());
}

TEST_F(PrefsSaverTest, UnreadableEntriesAreErrorsAndStayAsTheyAre) {
    const std::string key = "Quorvi.Trundle.UI.Screens.GiftData";
    // A well-formed record of the wrong type, used whole as one case and cut short as another.
    const std::string coins = DataSerializer::Serialize(CoinsData{5});
    struct Case {
        const char* name;
        std::string text;
    };
    // The entries go wrong in different ways. Cutting eight characters removes two whole Base64
    // groups, so the length alone need not give the damage away.
    const Case cases[] = {
        {"not Base64", "%%%%"},
        {"foreign bytes", engine::base64::Encode(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6})},
        {"truncated stream", coins.substr(0, coins.size() - 8)},
        {"a record of another type", coins},
        {"empty text", ""},
    };
    for (const Case& c : cases) {
        Prefs::SetString(key, c.text);
        EXPECT_THROW(PrefsSaver::Deserialize<GiftData>(), RecordError) << c.name;
        // Unlike a missing record, a damaged one is not replaced by a fresh one, so the stored
        // text survives the failed read.
        EXPECT_EQ(Prefs::GetString(key), c.text) << c.name;
    }
    // An enum's empty text is its member 0, not an error.
    Prefs::SetString("UI.ShopTool.Main.Additional.ItemState1", "");
    EXPECT_EQ(PrefsSaver::Deserialize<ItemState>("1"), ItemState::Locked);
}

}  // namespace
