// The real executable over hostile asset folders: `trundle check-assets` and
// a game run each end with a message naming the file and the cause and exit
// code 1, never a crash; and the checker fails a folder the game cannot play.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/app/TrundleRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunShell;
using testing_support::ScratchDir;
using testing_support::ShellQuote;

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each level opens an object and a list, so 15000 levels nest about 30000 deep against the limit
// of 512 in the expected message. The brackets are balanced, which leaves the depth as the one
// thing wrong with the text.
const std::string kDeepScene = R"({"objects": [)" + Repeat(R"({"name": "L", "children": [)", 15000) +
                               R"({"name": "Leaf"})" + Repeat("]}", 15000) + "]}";

// Replaces a file that already exists. The cases rely on this to swap a good file of the playable
// folder for a bad one.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The smallest folder the game plays: a Boot scene and a catalogue of one level.
void WritePlayable(const fs::path& assets) {
    Write(assets / "scenes/Boot.json", R"({"objects": []})");
    // The finish and the fall volume each need a trigger collider on the same object. The collider
    // is listed before Finish but after DeathZone, so the order of components must not matter.
    Write(assets / "scenes/Level1.json", R"({"objects": [{"name": "Road"},
        {"name": "Finish", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "Finish"}]},
        {"name": "Fall", "components": [{"type": "DeathZone"}, {"type": "BoxCollider", "fields": {"isTrigger": true}}]}]})");
    Write(assets / "data/Levels.json",
          R"({"type": "LevelSequenceData", "fields": {"levels": [{"number": 1, "name": "Level1"}]}})");
}

// A file the process cannot read. Root reads anything, so then the run
// drops the capabilities that let it ("" when even that is not possible).
std::string UnreadableRunPrefix(const fs::path& file) {
    ::chmod(file.c_str(), 0);
    // For an ordinary user the chmod is enough. The result is a single space and not an empty
    // string, because the caller takes an empty prefix to mean that the file could not be made
    // unreadable.
    if (::geteuid() != 0) return " ";
    const std::string prefix = "setpriv --bounding-set=-dac_override,-dac_read_search ";
    // Tries the prefix out on the file itself: if `cat` can still read it, dropping the
    // capabilities had no effect here.
    if (std::system((prefix + "cat " + ShellQuote(file.string()) + " >/dev/null 2>&1").c_str()) == 0) return "";
    return prefix;
}

// One fault and what must be said about it. `make` runs on a folder already filled by
// `WritePlayable`, so it has to add or change just what the case is about. With `unreadable` set,
// `unreadableFile` must name a file that `make` has written, relative to the assets folder.
struct Case {
    const char* name;
    std::function<void(const fs::path& assets)> make;
    std::vector<std::string> messages;  // each in standard error
    const char* scene = nullptr;        // also run the game on this scene
    bool unreadable = false;            // `make` made assets/<unreadableFile> unreadable
    const char* unreadableFile = nullptr;
};

// 1e400 is valid JSON grammar but above the largest double, about 1.8e308, so those cases fail on
// the value and not on the syntax. Cases with a scene are also played by the game; the others are
// left to the checker.
std::vector<Case> Cases() {
    return {
        {"fifteen thousand levels of children",
         [](const fs::path& a) { Write(a / "scenes/Deep.json", kDeepScene); },
         {"scenes/Deep.json: not valid JSON: lists and objects nested deeper than 512 levels"},
         "Deep"},
        {"a number beyond a double in a scene",
         [](const fs::path& a) { Write(a / "scenes/Far.json", R"({"objects": [{"name": "Far", "position": [1e400, 0, 0]}]})"); },
         {"scenes/Far.json: not valid JSON: [json.exception.out_of_range.406] number overflow"},
         "Far"},
        {"a number beyond a double in a prefab a scene places",
         [](const fs::path& a) {
             // The scene is sound and the prefab it places is not, so the message has to name the
             // prefab, in the checker and in the game run alike.
             Write(a / "prefabs/Far.json", R"({"root": {"name": "Far", "scale": [1, 1e400, 1]}})");
             Write(a / "scenes/Placed.json", R"({"objects": [{"id": 1, "prefab": "prefabs/Far.json"}]})");
         },
         {"prefabs/Far.json: not valid JSON: [json.exception.out_of_range.406] number overflow"},
         "Placed"},
        {"a number beyond a double in a data asset",
         [](const fs::path& a) { Write(a / "data/Far.json", R"({"type": "AnalyticsConfig", "fields": {"x": 1e400}})"); },
         {"data/Far.json: not valid JSON: [json.exception.out_of_range.406] number overflow"}},
        {"a symlink loop",
         [](const fs::path& a) {
             fs::create_directories(a / "scenes");
             // The link's target is its own name, resolved in its own folder, so following it
             // never reaches a file.
             fs::create_symlink("Loop.json", a / "scenes/Loop.json");
         },
         {"scenes/Loop.json: cannot be read: Too many levels of symbolic links"},
         "Loop"},
        {"an unreadable file",
         [](const fs::path& a) { Write(a / "scenes/Secret.json", R"({"objects": []})"); },
         {"scenes/Secret.json: cannot be read: Permission denied"},
         "Secret",
         true,
         "scenes/Secret.json"},
        {"an empty folder", [](const fs::path& a) { fs::remove_all(a); fs::create_directories(a); },
         {"no asset files: the game has nothing to play"}},
        {"no Boot scene", [](const fs::path& a) { fs::remove(a / "scenes/Boot.json"); },
         {"scenes/Boot.json: missing: the game starts in the Boot scene"}},
        {"a catalogue naming a missing scene",
         [](const fs::path& a) {
             // The playable folder has a Level1 scene but no Tutorial1 or Level9. Indexes in the
             // messages count from zero within their own list, so Level9, the second main level,
             // is levels[1] although its number is 3.
             Write(a / "data/Levels.json", R"({"type": "LevelSequenceData", "fields": {
                 "tutorialLevels": [{"number": 1, "name": "Tutorial1"}],
                 "levels": [{"number": 2, "name": "Level1"}, {"number": 3, "name": "Level9"}]}})");
         },
         {"data/Levels.json: tutorialLevels[0] names scene \"Tutorial1\", but there is no scenes/Tutorial1.json",
          "data/Levels.json: levels[1] names scene \"Level9\", but there is no scenes/Level9.json"}},
        {"a level without a finish or a fall volume",
         [](const fs::path& a) {
             // The finish's collider is solid: no car can pass through it.
             Write(a / "scenes/Level1.json", R"({"objects": [{"name": "Finish", "components": [
                 {"type": "BoxCollider"}, {"type": "Finish"}]}]})");
         },
         {"scenes/Level1.json: no finish (a Finish on a trigger collider)",
          "scenes/Level1.json: no fall volume (a DeathZone on a trigger collider)"}},
        {"a catalogue without a main level",
         [](const fs::path& a) { Write(a / "data/Levels.json", R"({"type": "LevelSequenceData", "fields": {"levels": []}})"); },
         {"data/Levels.json: no main level"}},
    };
}

TEST(HostileAssetsRun, CheckAssetsAndTheGameNameTheFileAndCauseAndExitWithOne) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("hostile-assets");
        const fs::path assets = dir.path() / "assets";
        WritePlayable(assets);
        c.make(assets);
        std::string prefix = " ";
        if (c.unreadable) {
            // Runs after `make`, since the file has to exist before its permissions can be taken
            // away.
            prefix = UnreadableRunPrefix(assets / c.unreadableFile);
            if (prefix.empty()) {
                ADD_FAILURE() << "cannot make a file unreadable here";
                // Records the failure and moves on, so the remaining cases still run on a machine
                // where this one cannot be set up.
                continue;
            }
        }
        // The prefix comes before the executable because it may be a command that starts it with
        // fewer capabilities. The --data-dir option keeps the game's own files inside the scratch
        // folder.
        const std::string exe = prefix + ShellQuote(TRUNDLE_EXE) + " --data-dir " + ShellQuote(dir / "data");
        const std::string assetsArg = " --assets-dir " + ShellQuote(assets.string());

        auto check = RunShell(exe + " check-assets" + assetsArg, dir);
        EXPECT_EQ(check.code, 1) << check.err;
        for (const std::string& m : c.messages) EXPECT_THAT(check.err, ::testing::HasSubstr(m));
        // The summary goes to standard output while the individual messages go to standard error,
        // so the two are checked apart.
        EXPECT_THAT(check.out, ::testing::HasSubstr("with problems"));

        if (!c.scene) continue;
        // One frame is enough, because the scene is expected to fail while loading. The run must
        // give the same causes as the checker, next to its own message about the scene.
        auto run = RunShell(exe + " --headless --frames 1 --scene " + c.scene + assetsArg, dir);
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr("Scene \"" + std::string(c.scene) + "\" was not loaded"));
        for (const std::string& m : c.messages) EXPECT_THAT(run.err, ::testing::HasSubstr(m));
    }
}

TEST(HostileAssetsRun, AFinishPlacedWithAPrefabCounts) {
    ScratchDir dir("prefab-finish");
    const fs::path assets = dir.path() / "assets";
    WritePlayable(assets);
    Write(assets / "prefabs/Track.json", R"({"root": {"name": "Track", "children": [
        {"name": "Finish", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "Finish"}]}]}})");
    // Overwrites Level1 with a placed prefab that holds a finish but no fall volume. The checker
    // still exits with 1 for the missing fall volume, which proves it examined the level, and the
    // absence of "no finish" then shows that it looked inside the prefab.
    Write(assets / "scenes/Level1.json", R"({"objects": [{"prefab": "prefabs/Track.json", "name": "Track"}]})");
    auto r = testing_support::RunTrundle("check-assets --assets-dir " + ShellQuote(assets.string()), dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, ::testing::HasSubstr("scenes/Level1.json: no fall volume"));
    EXPECT_THAT(r.err, ::testing::Not(::testing::HasSubstr("no finish")));
}

// The baseline for the cases above: the untouched folder passes without a word on standard error,
// so their failures come from what `make` changed. The three files are the Boot scene, Level1 and
// the catalogue.
TEST(HostileAssetsRun, ThePlayableFolderPasses) {
    ScratchDir dir("playable-assets");
    WritePlayable(dir.path() / "assets");
    auto r = testing_support::RunTrundle("check-assets --assets-dir " + ShellQuote((dir.path() / "assets").string()), dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, ::testing::HasSubstr("Checked 3 asset files"));
    EXPECT_EQ(r.err, "");
}

}  // namespace
