#include "app/PrefsCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/StoredRecords.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using engine::PrefsValue;
using Quorvi::SDK::Systems::DataSerializer;

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Command(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = RunPrefsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class PrefsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataDir(dir.Path());
    }
    void TearDown() override {
        engine::Application::SetDataDir({});
        engine::Log::SetStderrEnabled(true);
    }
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
    prefs_test::TempDir dir;
};

TEST_F(PrefsCommandTest, ListShowsEveryKeyKindAndValueWithRecordsDecoded) {
    Fill();
    const Outcome r = Command({"list"});
    EXPECT_EQ(r.code, 0) << r.err;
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
    EXPECT_EQ(Command({"get", "CurrentLevel"}).out, "Level 2\n");
    EXPECT_EQ(Command({"get", "UI.ShopTool.Main.Additional.ItemState3"}).out, "{\"value__\":2}\n");
    const Outcome missing = Command({"get", "savedcoins"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no key \"savedcoins\""), std::string::npos) << missing.err;
}

TEST_F(PrefsCommandTest, EncodeAndDecodeAreInverse) {
    const Outcome enc = Command({"encode", "GiftData", R"({"ID": 3, "progress": 0.4, "isDefault": false})"});
    ASSERT_EQ(enc.code, 0) << enc.err;
    EXPECT_EQ(enc.out, DataSerializer::Serialize(Quorvi::Trundle::UI::Screens::GiftData{3, 0.4f, false}) + "\n");
    const Outcome dec = Command({"decode", "Quorvi.Trundle.UI.Screens.GiftData", enc.out});
    EXPECT_EQ(dec.code, 0) << dec.err;
    EXPECT_EQ(dec.out, "{\"ID\":3,\"progress\":0.4,\"isDefault\":false}\n");
    EXPECT_EQ(Command({"encode", "ItemState", R"({"value__": 1})"}).code, 0);
}

TEST_F(PrefsCommandTest, EveryDecodedRecordEncodesBackToTheSameBytes) {
    using Quorvi::Trundle::UI::Screens::GiftData;
    using F = std::numeric_limits<float>;
    using I = std::numeric_limits<std::int32_t>;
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
        const Outcome dec = Command({"decode", type, base64});
        ASSERT_EQ(dec.code, 0) << dec.err;
        const Outcome enc = Command({"encode", type, dec.out});
        EXPECT_EQ(enc.code, 0) << dec.out << enc.err;
        EXPECT_EQ(enc.out, base64 + "\n") << dec.out;
    }
    const Outcome big = Command({"encode", "GiftData", R"({"ID": 1, "progress": 1e39, "isDefault": false})"});
    EXPECT_EQ(big.code, 1);
    EXPECT_NE(big.err.find("GiftData.progress is out of range"), std::string::npos) << big.err;
}

TEST_F(PrefsCommandTest, BadInputPrintsAMessageAndExitsOne) {
    const std::string coins = DataSerializer::Serialize(Quorvi::Trundle::Data::CoinsData{});
    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{}, {"frobnicate"}, {"get"}, {"get", "a", "b"}, {"list", "x"}}) {
        const Outcome r = Command(usage);
        EXPECT_EQ(r.code, 2) << "a usage error: " << testing::PrintToString(usage);
        EXPECT_NE(r.err.find("usage: trundle prefs"), std::string::npos) << r.err;
    }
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
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(PrefsCommandTest, AMissingStoreListsNothingAndADamagedOneIsLeftAlone) {
    EXPECT_EQ(Command({"list"}).code, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));  // not created by looking
    {
        std::ofstream garbage(dir / "prefs.db");
        garbage << std::string(3000, '?');
    }
    const Outcome r = Command({"list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    EXPECT_EQ(std::filesystem::file_size(dir / "prefs.db"), 3000u);
}

}  // namespace
