/*
 * Tests the `trundle prefs` commands, mostly by calling RunPrefsCommand in this process with
 * string streams in place of the console. The fixture points the application's data folder, a
 * process-wide setting, at a temporary folder, so a test must go through it before it runs a
 * command. Tests that need data fill the store first; after a `set` they read the database back on
 * their own, so that a success message alone doesn't pass. Exit code 0 means done, 1 that the
 * input or the store was refused, and 2 a wrong usage. The last test goes through the real
 * executable.
 */
#include "app/PrefsCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/SaveFolderLock.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/StoredRecords.h"
#include "tests/app/TrundleRun.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using engine::PrefsValue;
using Quorvi::SDK::Systems::DataSerializer;

// The two streams are kept apart because a refused command must leave `out` empty and explain
// itself in `err`.
struct Outcome {
    int code;
    std::string out, err;
};

// Takes words that are already split, so no shell quoting is involved. The folder is not an
// argument: the command finds it through Application.
Outcome Command(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = RunPrefsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class PrefsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Many tests provoke failures on purpose; their log lines would clutter the test output.
        // The command's own messages go to the string stream and are not affected.
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataDir(dir.Path());
    }
    // Both settings outlive the fixture, so they are put back for the tests that follow. This runs
    // before `dir` is destroyed, so the application no longer names the folder by then.
    void TearDown() override {
        engine::Application::SetDataDir({});
        engine::Log::SetStderrEnabled(true);
    }
    // One entry for each way `list` shows a value: the three plain kinds, a record with several
    // fields, one with a single value, a record key whose text can't be decoded, and a key that
    // needs escaping. The local store is gone on return, before a command opens the file.
    void Fill() {
        engine::SqlitePrefsStore store(dir / "prefs.db");
        store.Set("SavedCoins", PrefsValue::Int(130));
        store.Set("ratio", PrefsValue::Float(0.2f));
        store.Set("CurrentLevel", PrefsValue::String("Level 2"));
        store.Set("Quorvi.Trundle.UI.Screens.GiftData",
                  PrefsValue::String(DataSerializer::Serialize(Quorvi::Trundle::UI::Screens::GiftData{3, 0.4f, false})));
        store.Set("UI.ShopTool.Main.Additional.ItemState3",
                  PrefsValue::String(DataSerializer::Serialize(UI::ShopTool::Main::Additional::ItemState::Selected)));
        store.Set("Quorvi.Trundle.Data.CoinsData", PrefsValue::String("broken"));
        store.Set("odd\nkey", PrefsValue::Int(1));
    }
    // GoogleTest builds a new fixture object for each test, so no test sees another's files.
    prefs_test::TempDir dir;
};

TEST_F(PrefsCommandTest, ListShowsEveryKeyKindAndValueWithRecordsDecoded) {
    Fill();
    const Outcome r = Command({"list"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Entries come in byte order of the raw keys: capitals before small letters, and the odd key
    // between "UI..." and "ratio", although its printed form starts with a quote. An unreadable
    // record is shown as the string it is, with the reason, and does not turn the exit code into a
    // failure. Floats print in short form, 0.2 and not 0.200000003.
    EXPECT_EQ(r.out,
              "CurrentLevel\tstring\t\"Level 2\"\n"
              "Quorvi.Trundle.Data.CoinsData\tstring\t\"broken\"\t(not a readable Quorvi.Trundle.Data.CoinsData "
              "record: not valid Base64)\n"
              "Quorvi.Trundle.UI.Screens.GiftData\trecord Quorvi.Trundle.UI.Screens.GiftData\t"
              "{\"ID\":3,\"progress\":0.4,\"isDefault\":false}\n"
              "SavedCoins\tint\t130\n"
              "UI.ShopTool.Main.Additional.ItemState3\trecord UI.ShopTool.Main.Additional.ItemState\t{\"value__\":2}\n"
              "\"odd\\nkey\"\tint\t1\n"
              "ratio\tfloat\t0.2\n");
}

TEST_F(PrefsCommandTest, GetPrintsOneValue) {
    Fill();
    EXPECT_EQ(Command({"get", "SavedCoins"}).out, "130\n");
    // `get` prints a string bare, without the quotes that `list` puts round it, so the text can be
    // used as it is.
    EXPECT_EQ(Command({"get", "CurrentLevel"}).out, "Level 2\n");
    EXPECT_EQ(Command({"get", "UI.ShopTool.Main.Additional.ItemState3"}).out, "{\"value__\":2}\n");
    // Differs from a stored key in its capitals alone: keys are matched exactly.
    const Outcome missing = Command({"get", "savedcoins"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no key \"savedcoins\""), std::string::npos) << missing.err;
}

TEST_F(PrefsCommandTest, EncodeAndDecodeAreInverse) {
    // The record type may be given by its short name, as here, or in full, as in the decode below.
    const Outcome enc = Command({"encode", "GiftData", R"({"ID": 3, "progress": 0.4, "isDefault": false})"});
    ASSERT_EQ(enc.code, 0) << enc.err;
    EXPECT_EQ(enc.out, DataSerializer::Serialize(Quorvi::Trundle::UI::Screens::GiftData{3, 0.4f, false}) + "\n");
    // `enc.out` still ends with the newline that `encode` printed, so this also shows that decode
    // accepts one after the Base64.
    const Outcome dec = Command({"decode", "Quorvi.Trundle.UI.Screens.GiftData", enc.out});
    EXPECT_EQ(dec.code, 0) << dec.err;
    EXPECT_EQ(dec.out, "{\"ID\":3,\"progress\":0.4,\"isDefault\":false}\n");
    EXPECT_EQ(Command({"encode", "ItemState", R"({"value__": 1})"}).code, 0);
}

TEST_F(PrefsCommandTest, EveryDecodedRecordEncodesBackToTheSameBytes) {
    using Quorvi::Trundle::UI::Screens::GiftData;
    using F = std::numeric_limits<float>;
    using I = std::numeric_limits<std::int32_t>;
    // The ends of both number types: the largest, the smallest normal and the smallest denormal
    // float, which need enough digits in the text to come back unchanged. Infinity is here because
    // JSON has no literal for it, so the two commands must agree on how to write it.
    const std::vector<std::pair<std::string, std::string>> records = {
        {"GiftData", DataSerializer::Serialize(GiftData{I::max(), F::max(), true})},
        {"GiftData", DataSerializer::Serialize(GiftData{I::min(), -F::max(), false})},
        {"GiftData", DataSerializer::Serialize(GiftData{0, F::min(), false})},
        {"GiftData", DataSerializer::Serialize(GiftData{-1, F::denorm_min(), false})},
        {"GiftData", DataSerializer::Serialize(GiftData{1, -F::denorm_min(), false})},
        {"GiftData", DataSerializer::Serialize(GiftData{2, -0.0f, true})},
        {"GiftData", DataSerializer::Serialize(GiftData{3, F::infinity(), true})},
        {"GiftData", DataSerializer::Serialize(GiftData{4, 0.1f, true})},
        {"CoinsData", DataSerializer::Serialize(Quorvi::Trundle::Data::CoinsData{I::min()})},
        {"CoinsData", DataSerializer::Serialize(Quorvi::Trundle::Data::CoinsData{I::max()})},
        {"ItemState", DataSerializer::Serialize(UI::ShopTool::Main::Additional::ItemState::Selected)},
    };
    for (const auto& [type, base64] : records) {
        // ASSERT, because without decoded text there is nothing to encode.
        const Outcome dec = Command({"decode", type, base64});
        ASSERT_EQ(dec.code, 0) << dec.err;
        const Outcome enc = Command({"encode", type, dec.out});
        EXPECT_EQ(enc.code, 0) << dec.out << enc.err;
        EXPECT_EQ(enc.out, base64 + "\n") << dec.out;
    }
    // 1e39 is an ordinary double but lies past the largest float, about 3.4e38. It is refused, not
    // turned into infinity.
    const Outcome big = Command({"encode", "GiftData", R"({"ID": 1, "progress": 1e39, "isDefault": false})"});
    EXPECT_EQ(big.code, 1);
    EXPECT_NE(big.err.find("GiftData.progress is out of range"), std::string::npos) << big.err;
}

TEST_F(PrefsCommandTest, BadInputPrintsAMessageAndExitsOne) {
    // A sound record, so the rows that use it fail for the reason they are about: the wrong type
    // name, or the cut.
    const std::string coins = DataSerializer::Serialize(Quorvi::Trundle::Data::CoinsData{});
    // A missing command, an unknown one, and too few or too many arguments. These give 2 and the
    // usage text, whatever the values say.
    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{},
                                                     {"frobnicate"},
                                                     {"get"},
                                                     {"get", "a", "b"},
                                                     {"list", "x"},
                                                     {"set"},
                                                     {"set", "SavedCoins"},
                                                     {"set", "SavedCoins", "1", "2"}}) {
        const Outcome r = Command(usage);
        EXPECT_EQ(r.code, 2) << "a usage error: " << testing::PrintToString(usage);
        EXPECT_NE(r.err.find("usage: trundle prefs"), std::string::npos) << r.err;
    }
    // The right number of arguments with contents that can't be used. The first 12 characters of
    // `coins` are still complete Base64, 9 bytes of it, so there the record reader has to notice
    // the missing rest. 4294967296 is 2^32, which would become 0 if it were merely cut to 32 bits.
    const std::vector<std::vector<std::string>> bad = {
        {"decode", "NoSuchType", coins},
        {"decode", "GiftData", coins},              // a record of another type
        {"decode", "CoinsData", "not base64!"},
        {"decode", "CoinsData", coins.substr(0, 12)},
        {"encode", "CoinsData", "{"},
        {"encode", "CoinsData", R"({"value": 1.5})"},
        {"encode", "CoinsData", R"({"value": 4294967296})"},
        {"encode", "CoinsData", R"({"value": 1, "extra": 2})"},
        {"encode", "GiftData", R"({"ID": 1})"},
        {"encode", "ItemState", "[1]"},
    };
    for (const auto& args : bad) {
        const Outcome r = Command(args);
        EXPECT_EQ(r.code, 1) << (args.empty() ? "(none)" : args[0]) << " " << (args.size() > 2 ? args[2] : "");
        EXPECT_FALSE(r.err.empty());
        // Whoever reads the output must not get half a result before the error.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(PrefsCommandTest, AMissingStoreListsNothingAndADamagedOneIsLeftAlone) {
    // A missing store counts as an empty one, so a fresh install is no error.
    EXPECT_EQ(Command({"list"}).code, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));  // not created by looking
    {
        std::ofstream garbage(dir / "prefs.db");
        // 3000 question marks don't start with the header of an SQLite database, so the file can't
        // be opened as one.
        garbage << std::string(3000, '?');
    }
    const Outcome r = Command({"list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    // The size shows that the file was neither emptied nor replaced by a new store; it may still
    // hold something a player wants to recover.
    EXPECT_EQ(std::filesystem::file_size(dir / "prefs.db"), 3000u);
}

// What a key holds in the file, read back through the engine's store.
std::optional<PrefsValue> Stored(const std::filesystem::path& file, const std::string& key) {
    engine::SqlitePrefsStore store(file);
    // The pointer belongs to the local store, so the value is copied out before the store is
    // destroyed.
    if (const PrefsValue* v = store.Find(key)) return *v;
    return std::nullopt;
}

// Turns a value into text for both comparing and reporting. The kind is part of it, so the int 7
// and the string "7" differ, and a missing key has a text of its own.
std::string Describe(const std::optional<PrefsValue>& v) {
    if (!v) return "(none)";
    switch (v->kind) {
        case PrefsValue::Kind::Int: return "int " + std::to_string(v->i);
        case PrefsValue::Kind::Float: return "float " + testing::PrintToString(v->f);
        case PrefsValue::Kind::String: return "string " + testing::PrintToString(v->s);
    }
    // Reached only if `kind` holds none of the three values above.
    return "?";
}

// Runs the whole table against one filled store. The key decides which values are accepted: the
// same text may be an int for one key, a string for another and an error for a third.
TEST_F(PrefsCommandTest, SetStoresEachValueAsTheKindItsKeyTakes) {
    using Quorvi::Trundle::Data::CoinsData;
    using Quorvi::Trundle::UI::Screens::GiftData;
    using UI::ShopTool::Main::Additional::ItemState;
    using I = std::numeric_limits<std::int32_t>;
    const std::string coins250 = DataSerializer::Serialize(CoinsData{250});
    const std::string gift = DataSerializer::Serialize(GiftData{3, 0.4f, false});
    struct Case {
        std::string key, value;
        std::optional<PrefsValue> stored;  // none: refused, the store unchanged
        std::string errPart;               // for a refusal: the type the message names
    };
    const std::string intType = "takes an int, a whole number from -2147483648 to 2147483647";
    const std::string coinsType = "takes a Quorvi.Trundle.Data.CoinsData record";
    // Compare rows across the groups. "99999999999" is out of range for SavedCoins, but the
    // unknown key "big" falls through to a float, which can hold it roughly, as 99999997952.
    // "1e39" does not fit a float either and ends as text. "42" stays text under CurrentLevel,
    // whose kind is fixed.
    const std::vector<Case> cases = {
        // The game's counters: whole numbers that fit 32 bits.
        {"SavedCoins", "500", PrefsValue::Int(500), {}},
        {"SavedCoins", "-20", PrefsValue::Int(-20), {}},
        {"SavedCoins", "+7", PrefsValue::Int(7), {}},
        {"LevelsLoop", "2147483647", PrefsValue::Int(I::max()), {}},
        {"PassedLevelsCount", "-2147483648", PrefsValue::Int(I::min()), {}},
        {"SavedCoins", "abc", {}, intType},
        {"SavedCoins", "99999999999", {}, "\"99999999999\" is out of range"},
        {"LevelContinuation", "2147483648", {}, "out of range"},
        {"SavedCoins", "1.5", {}, intType},
        {"SavedCoins", "1e3", {}, intType},
        {"SavedCoins", " 5", {}, intType},
        {"SavedCoins", "-", {}, intType},
        {"SavedCoins", "", {}, intType},
        // Text keys keep the text, even when it reads as a number.
        {"CurrentLevel", "Level 3", PrefsValue::String("Level 3"), {}},
        {"CurrentLevel", "42", PrefsValue::String("42"), {}},
        {"CurrentLevel", "", PrefsValue::String(""), {}},
        {"EnumDebugButtonShadows", "2", PrefsValue::String("2"), {}},
        // Debug toggles: 0 or 1.
        {"ToggleDebugButtonRecord mode", "1", PrefsValue::Int(1), {}},
        {"ToggleDebugButtonCoin collection", "0", PrefsValue::Int(0), {}},
        {"ToggleDebugButtonRecord mode", "2", {}, "takes an int, 0 or 1"},
        {"ToggleDebugButtonRecord mode", "true", {}, "takes an int, 0 or 1"},
        // Records: Base64 kept as typed once it reads as the key's type, JSON encoded.
        {"Quorvi.Trundle.Data.CoinsData", coins250, PrefsValue::String(coins250), {}},
        {"Quorvi.Trundle.Data.CoinsData", coins250 + "\n", PrefsValue::String(coins250), {}},
        {"Quorvi.Trundle.Data.CoinsData", R"({"value": -7})", PrefsValue::String(DataSerializer::Serialize(CoinsData{-7})), {}},
        {"Quorvi.Trundle.UI.Screens.GiftData", R"({"ID":3,"progress":0.4,"isDefault":false})", PrefsValue::String(gift), {}},
        {"UI.ShopTool.Main.Additional.ItemState4", DataSerializer::Serialize(ItemState::Unlocked),
         PrefsValue::String(DataSerializer::Serialize(ItemState::Unlocked)), {}},
        {"UI.ShopTool.Main.Additional.ItemState3", R"({"value__": 0})",
         PrefsValue::String(DataSerializer::Serialize(ItemState::Locked)), {}},
        {"Quorvi.Trundle.Data.CoinsData", "broken", {}, coinsType},
        {"Quorvi.Trundle.Data.CoinsData", gift, {}, coinsType},  // a record of another type
        {"Quorvi.Trundle.Data.CoinsData", coins250.substr(0, 12), {}, coinsType},
        {"Quorvi.Trundle.Data.CoinsData", R"({"value": 1.5})", {}, coinsType},
        {"Quorvi.Trundle.Data.CoinsData", "{", {}, "not valid JSON"},
        {"Quorvi.Trundle.Data.CoinsData", "", {}, coinsType},
        {"Quorvi.Trundle.UI.Screens.GiftData", R"({"ID": 1})", {}, "Quorvi.Trundle.UI.Screens.GiftData record"},
        {"UI.ShopTool.Main.Additional.ItemState3", R"({"value__": 7})", {}, "no item state"},
        {"UI.ShopTool.Main.Additional.ItemState3", DataSerializer::Serialize(CoinsData{1}), {}, "ItemState record"},
        // Other keys: int, else finite float, else text.
        {"count", "7", PrefsValue::Int(7), {}},
        {"count", "-7", PrefsValue::Int(-7), {}},
        {"ratio", "0.25", PrefsValue::Float(0.25f), {}},
        {"ratio", "-1e-3", PrefsValue::Float(-1e-3f), {}},
        {"ratio", ".5", PrefsValue::Float(0.5f), {}},
        {"big", "99999999999", PrefsValue::Float(99999999999.0f), {}},
        {"name", "hello", PrefsValue::String("hello"), {}},
        {"name", "", PrefsValue::String(""), {}},
        {"name", "1e39", PrefsValue::String("1e39"), {}},  // past a float
        {"name", "nan", PrefsValue::String("nan"), {}},
        {"name", "inf", PrefsValue::String("inf"), {}},
        {"name", "0x10", PrefsValue::String("0x10"), {}},
        {"name", " 5", PrefsValue::String(" 5"), {}},
    };
    // Filled once, before the loop: a row finds what the rows above it stored.
    Fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + testing::PrintToString(c.value));
        // Taken afresh for each row, since the accepted rows change the store. A refused row must
        // match this state, not the one Fill left.
        const std::string before = Command({"list"}).out;
        const std::optional<PrefsValue> old = Stored(dir / "prefs.db", c.key);
        const Outcome r = Command({"set", c.key, c.value});
        if (c.stored) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, "");
            // Both sides go through Describe, so a value stored with the right content but the
            // wrong kind fails too.
            EXPECT_EQ(Describe(Stored(dir / "prefs.db", c.key)), Describe(c.stored));
        } else {
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "");
            // A refusal has to name the key, say what the key takes, and state that nothing
            // changed.
            EXPECT_NE(r.err.find("\"" + c.key + "\""), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
            EXPECT_EQ(Describe(Stored(dir / "prefs.db", c.key)), Describe(old));
            // The full list also shows that no other key was touched, which the check of the
            // single value can't.
            EXPECT_EQ(Command({"list"}).out, before);
        }
    }
}

TEST_F(PrefsCommandTest, SetPrintsTheStoredEntryAsListShowsIt) {
    // There is no Fill here, so this first `set` also has to create the store.
    EXPECT_EQ(Command({"set", "SavedCoins", "-5"}).out, "SavedCoins\tint\t-5\n");
    EXPECT_EQ(Command({"set", "CurrentLevel", "Level 2"}).out, "CurrentLevel\tstring\t\"Level 2\"\n");
    EXPECT_EQ(Command({"set", "ratio", "0.2"}).out, "ratio\tfloat\t0.2\n");
    EXPECT_EQ(Command({"set", "UI.ShopTool.Main.Additional.ItemState3", R"({"value__":2})"}).out,
              "UI.ShopTool.Main.Additional.ItemState3\trecord UI.ShopTool.Main.Additional.ItemState\t{\"value__\":2}\n");
    // On disk, not just in a store's memory: a plain read of the file sees it.
    std::vector<std::pair<std::string, PrefsValue>> entries;
    std::string error;
    // ReadFile gets just the path and no open store, so what it finds must have reached the file.
    ASSERT_TRUE(engine::SqlitePrefsStore::ReadFile(dir / "prefs.db", entries, error)) << error;
    // Four `set` calls with four different keys.
    EXPECT_EQ(entries.size(), 4u);
}

TEST_F(PrefsCommandTest, SetRefusesBadValuesWithoutCreatingAStore) {
    EXPECT_EQ(Command({"set", "SavedCoins", "lots"}).code, 1);
    EXPECT_EQ(Command({"set", "", "1"}).code, 1);
    // Not even a lock file may appear, so the key and value have to be checked before the folder
    // is locked or the store opened.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(PrefsCommandTest, SetRefusesWhileAGameHoldsTheFolder) {
    Fill();
    // The test plays the running game by taking the lock itself, in the same process, so the lock
    // has to refuse a second holder there too. The ASSERT matters: without the lock the `set`
    // would be expected to work.
    const engine::SaveFolderLock::Result game = engine::SaveFolderLock::Acquire(dir.Path());
    ASSERT_EQ(game.status, engine::SaveFolderLock::Status::Held) << game.message;
    const Outcome r = Command({"set", "SavedCoins", "9000"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("in use by another game"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nothing was changed"), std::string::npos) << r.err;
    // Still the 130 from Fill; the message alone would not prove that nothing was written.
    EXPECT_EQ(Describe(Stored(dir / "prefs.db", "SavedCoins")), "int 130");
}

TEST_F(PrefsCommandTest, SetLeavesADamagedStoreAsItIs) {
    {
        std::ofstream garbage(dir / "prefs.db");
        garbage << std::string(3000, '?');
    }
    const Outcome r = Command({"set", "SavedCoins", "10"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot change"), std::string::npos) << r.err;
    EXPECT_EQ(std::filesystem::file_size(dir / "prefs.db"), 3000u);
    // The lock file may stay behind, as `set` takes the lock before it opens the store. Anything
    // else, such as a journal or a renamed copy, would be a trace of an attempted repair.
    for (const auto& f : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_TRUE(f.path().filename() == "prefs.db" || f.path().filename() == engine::SaveFolderLock::kFileName)
            << "left beside the store: " << f.path();
}

TEST_F(PrefsCommandTest, SetThatCannotBeSavedSaysSoAndExitsOne) {
    {
        std::ofstream notAFolder(dir / "file");
        notAFolder << "x";
    }
    // The data folder is now a plain file, so nothing can be created inside it. Unlike taking away
    // write permission, this also works when the tests run as root. TearDown resets the path.
    engine::Application::SetDataDir(dir / "file");
    const Outcome r = Command({"set", "SavedCoins", "10"});
    EXPECT_EQ(r.code, 1);
    // The stored entry may be printed only once it is saved; before that it would report a success
    // that didn't happen.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
}

// Through the executable, as a player's shell passes it: a negative number is
// a value, not an option.
TEST(PrefsCommandRun, SetThenGetThroughTheCommandLine) {
    testing_support::ScratchDir dir("prefs-set");
    const auto set = testing_support::RunTrundle("prefs set SavedCoins -5", dir);
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, "SavedCoins\tint\t-5\n");
    // A second process, so the value can have come only from disk.
    const auto get = testing_support::RunTrundle("prefs get SavedCoins", dir);
    EXPECT_EQ(get.out, "-5\n") << get.err;
    // The range check holds on this way in as well: the number is too large for 32 bits, and the
    // result is 1, not the 2 of a usage error.
    const auto bad = testing_support::RunTrundle("prefs set SavedCoins 99999999999", dir);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("\"SavedCoins\" takes an int"), std::string::npos) << bad.err;
}

}  // namespace
