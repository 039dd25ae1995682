/*
 * Drives one SaveNotice by hand through a failed save and its recovery, passing in the time of
 * each frame so that the test never has to wait. The save goes through the static Prefs to a real
 * SQLite file. The outcome is read first from the world's notice line, then from the file itself.
 */
#include "app/SaveNotice.h"

#include <fstream>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "engine/ui/NoticeLine.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/Harness.h"

namespace {

using engine::NoticeLine;
using engine::Prefs;
using namespace std::chrono_literals;

class SaveNoticeTest : public testing_support::EngineTest {};

TEST_F(SaveNoticeTest, AFailingSaveIsShownAndRetriedUntilItWorks) {
    prefs_test::TempDir dir;
    const auto blocker = dir / "data";
    // A plain file named data stands where the parent folder of prefs.db must be, so saving fails
    // until it is removed.
    std::ofstream(blocker) << "a file where the folder should be";
    const auto path = blocker / "prefs.db";
    Prefs::OpenFile(path);
    Prefs::SetInt("PassedLevelsCount", 4);

    SaveNotice notice;
    const auto t0 = SaveNotice::Clock::now();
    notice.AfterFrame(world(), t0);
    const std::string shown = NoticeLine::Of(world()).Text();
    EXPECT_NE(shown.find("Progress could not be saved"), std::string::npos) << shown;
    EXPECT_NE(shown.find(path.string()), std::string::npos) << shown;

    std::filesystem::remove(blocker);  // the player clears the way
    notice.AfterFrame(world(), t0 + 500ms);
    EXPECT_EQ(NoticeLine::Of(world()).Text(), shown);  // not retried on every frame
    notice.AfterFrame(world(), t0 + 1100ms);
    EXPECT_EQ(NoticeLine::Of(world()).Text(), "");
    EXPECT_EQ(Prefs::SaveError(), "");

    std::vector<std::pair<std::string, engine::PrefsValue>> entries;
    std::string error;
    ASSERT_TRUE(engine::SqlitePrefsStore::ReadFile(path, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second.i, 4);
}

}  // namespace
