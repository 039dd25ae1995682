#include "app/App.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iostream>
#include <random>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SaveFolderLock.h"
#include "engine/render/Display.h"
#include "engine/render/UiDrawList.h"
#include "app/Autoplay.h"
#include "app/Autostart.h"
#include "app/CheckAssetsCommand.h"
#include "app/EventsCommand.h"
#include "app/InputText.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/SaveNotice.h"
#include "engine/services/AnalyticsSink.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "game/Components.h"

namespace {

// Interrupt, terminate and hang-up (the terminal went away) end the run as
// a quit request does: the frame finishes, OnApplicationQuit runs (a race
// under way reports that the player left) and the saves flush.
extern "C" void OnSignal(int) { engine::Application::Quit(); }

}  // namespace

int RunGame(const AppOptions& o) {
    using namespace engine;
    // A script that does not parse or a dump that cannot be written stops the run before it starts.
    script::Parsed timeline;
    if (!o.script.empty()) {
        timeline = script::Load(o.script);
        if (!timeline.ok()) {
            std::cerr << "trundle: " << timeline.error << "\n";
            return 2;
        }
    }
    std::unique_ptr<dump::Dumper> dumper;
    if (!o.dumpState.empty()) {
        std::string error;
        dumper = dump::Dumper::Open(o.dumpState, o.dumpEvery.value_or(0), o.dumpFilters, error);
        if (!dumper) {
            std::cerr << "trundle: " << error << "\n";
            return 2;
        }
    }
    if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
        std::cerr << "trundle: cannot write the log file \"" << ShownInput(o.logFile) << "\"\n";
        return 2;
    }
    if (!o.dataDir.empty()) Application::SetDataDir(o.dataDir);
    if (!o.assetsDir.empty()) Application::SetAssetsDir(o.assetsDir);

    uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::InitState(seed);
    RegisterGameTypes();

    Log::Info("Trundle " + Application::Version() + ", seed " + std::to_string(seed));

    // One game per data folder: a second one would undo this one's progress.
    const SaveFolderLock::Result folderLock = SaveFolderLock::Acquire(Application::DataDir());
    if (folderLock.status == SaveFolderLock::Status::InUse) {
        std::cerr << "trundle: " << folderLock.message << "; quit it first, or give this one another --data-dir\n";
        Log::SetFile("");
        return 1;
    }
    if (folderLock.status == SaveFolderLock::Status::Unavailable) Log::Warning("Saves: " + folderLock.message);
    // A file-size limit makes a write fail (EFBIG), which the store and the
    // event log report, instead of killing the game in the middle of a save
    // (kept to the end: the store and the event log close after Run returns).
    std::signal(SIGXFSZ, SIG_IGN);
    Prefs::OpenDefault();  // flushed on quit and when the window loses focus
    Log::Info("Saves in " + Prefs::DefaultPath().string());
    AnalyticsSink::OpenDefault();  // events.jsonl in the data folder, synced on quit

    World world;
    // Feeds input at the start of each frame, before the UI routes it.
    std::optional<script::Runner> runner;
    if (!timeline.actions.empty()) runner.emplace(world, std::move(timeline.actions));
    // A window unless headless; a screenshot is the last frame of the run
    // (--frames N); without a frame count, the frame in which a script's run
    // ends, or else the first frame, which then ends the run.
    DisplayOptions shown{o.headless, o.width, o.height, o.screenshot, o.frames.value_or(1), !o.frames && !runner};
    shown.screenshotAtQuit = !o.frames && runner;
    std::string displayError;
    std::unique_ptr<Display> display = Display::Open(world, shown, &displayError);
    if (!display && !displayError.empty()) {
        std::cerr << "trundle: --screenshot: " << displayError << "\n";
        Log::SetFile("");
        return 1;
    }
    // Without a display the UI still lays out for the size asked for.
    if (!display) world.Service<UiOverlay>().screenSize = {float(o.width), float(o.height)};
    std::string scene = o.scene.empty() ? kBootScene : o.scene;
    if (!SceneManager::LoadScene(scene)) {
        Log::SetFile("");
        return 1;
    }
    std::unique_ptr<Autoplay> autoplay;
    if (o.autoplay)
        autoplay = std::make_unique<Autoplay>(world, o.races, std::cout);
    else if (o.autostart)
        HoldSteeringFromFirstFrame(world);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A game started to outlive its terminal (nohup) keeps ignoring hang-ups.
    const bool hangUpIgnored = std::signal(SIGHUP, OnSignal) == SIG_IGN;
    if (hangUpIgnored) std::signal(SIGHUP, SIG_IGN);
    // A reader that closes a piped dump makes the write fail (EPIPE) instead
    // of killing the game, so the dumper can end the run in order.
    std::signal(SIGPIPE, SIG_IGN);

    using Clock = std::chrono::steady_clock;
    const double fixedDelta = o.fixedFps ? 1.0 / *o.fixedFps : 0.0;
    const auto targetFrame = std::chrono::microseconds(16667);  // real-time headless runs pace at 60 fps
    auto last = Clock::now();
    long long frame = 0;
    SaveNotice saveNotice;
    while (!Application::QuitRequested() && (!o.frames || frame < *o.frames)) {
        double dt;
        if (fixedDelta > 0) {
            dt = fixedDelta;
        } else {
            auto next = last + targetFrame;
            if (!display || !display->PacesFrames()) std::this_thread::sleep_until(next);  // vsync paces a window
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        world.Frame(static_cast<float>(dt));
        ++frame;
        saveNotice.AfterFrame(world);  // retries a failing save, and says so on screen
        if (dumper) dumper->AfterFrame(world);
    }
    if (display && shown.screenshotAtQuit) display->CaptureNow();  // a quit between frames (a signal)
    const bool dumped = !dumper || dumper->AtExit(world);
    const bool shot = o.screenshot.empty() || (display && display->ScreenshotTaken() && !display->Failed());
    if (!o.screenshot.empty() && display && !display->ScreenshotTaken())
        Log::Error("No screenshot: the run ended before frame " + std::to_string(shown.screenshotFrame));
    world.Quit();  // OnApplicationQuit everywhere, then the store flushes
    const bool saved = Prefs::FlushAtQuit();  // logs what was not saved, where and why
    Log::Info("Quit after " + std::to_string(frame) + " frames");
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, hangUpIgnored ? SIG_IGN : SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    if (runner && runner->Failed()) return 2;
    bool raced = true;
    if (autoplay && !autoplay->Done()) {
        std::cerr << "trundle: --autoplay: the run ended after " << autoplay->RacesDone() << " of " << o.races
                  << " races\n";
        raced = false;
    }
    return dumped && shot && saved && raced ? 0 : 1;
}

int RunApp(int argc, char** argv) {
    AppOptions o;
    NumberArguments numbers;  // read strictly after parsing: CLI11 would clamp a value out of range
    CLI::App app{"Trundle: a racing game where a crowd of dudes pushes your car.", "trundle"};
    app.set_version_flag("--version", "trundle " + engine::Application::Version());
    app.add_flag("--headless", o.headless, "Run without a window; nothing is rendered");
    app.add_option("--scene", o.scene, "Scene to start in (a name under assets/scenes)");
    app.add_option("--frames", numbers.frames, "Run this many frames, then quit")->type_name("N");
    app.add_option("--fixed-fps", numbers.fixedFps, "Advance time by 1/F seconds per frame, as fast as possible")
        ->type_name("F");
    app.add_option("--seed", numbers.seed, "Random seed, for reproducible runs")->type_name("N");
    app.add_option("--data-dir", o.dataDir, "Folder for saves (default $XDG_DATA_HOME/trundle or ~/.local/share/trundle)");
    app.add_option("--assets-dir", o.assetsDir, "Folder holding scenes, prefabs and data assets");
    app.add_option("--log-file", o.logFile, "Also append the log to this file");
    app.add_option("--script", o.script, "Timeline of inputs, \"AT ACTION ARGS; ...\", or @FILE (docs/scripting.md)")
        ->type_name("TEXT|@FILE");
    app.add_option("--dump-state", o.dumpState, "Write the game's state as JSON at exit to PATH (- = standard output)")
        ->type_name("PATH");
    app.add_option("--dump-every", numbers.dumpEvery, "With --dump-state: a JSON line every SECONDS, and one at exit")
        ->type_name("SECONDS");
    app.add_option("--dump-filter", o.dumpFilters, "With --dump-state: only objects whose path matches GLOB (repeatable)")
        ->type_name("GLOB")
        ->allow_extra_args(false);
    app.add_option("--size", numbers.size, "Window and capture size WxH in pixels (default 1280x720)")->type_name("WxH");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the run's last frame to PATH")->type_name("PATH");
    app.add_flag("--autostart", o.autostart, "Hold the steering from the first frame so the level's race starts by itself");
    app.add_flag("--autoplay", o.autoplay,
                 "Race with a bot's brain at the wheel; claim a win or restart a loss, printing a JSON line per race");
    app.add_option("--races", numbers.races, "With --autoplay: race K times along the levels, then quit (default 1)")
        ->type_name("K");
    // `trundle prefs list|get|set|decode|encode ...`: the save inspector; the rest
    // of the line goes to it unparsed (it may hold Base64 and JSON).
    auto* prefs = app.add_subcommand("prefs",
                                     "Inspect or change the save: list, get KEY, set KEY VALUE, decode TYPE BASE64, "
                                     "encode TYPE JSON")
                      ->prefix_command();
    auto* events = app.add_subcommand("events", "Analytics events: tail [N] prints the last N (default 10)")->prefix_command();
    auto* checkAssets = app.add_subcommand("check-assets", "Load every scene, prefab and data asset and report the bad ones");
    checkAssets->add_option("--assets-dir", o.assetsDir, "Folder to check (default: the game's assets)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return FinishStandardOutput(std::cout, std::cerr, 0);
    } catch (const CLI::CallForVersion&) {
        std::cout << "trundle " << engine::Application::Version() << "\n";
        return FinishStandardOutput(std::cout, std::cerr, 0);
    } catch (const CLI::ParseError& e) {
        // The message quotes what was typed: shown escaped, and cut.
        std::cerr << "trundle: " << ShownInput(e.what(), 300) << "\nRun 'trundle --help' for the options.\n";
        return 2;
    }
    if (std::string error = CheckOptions(app, numbers, o); !error.empty()) {
        std::cerr << "trundle: " << error << "\n";
        return 2;
    }
    // Both inspectors take the rest of the line; --data-dir may also follow the subcommand.
    if (*prefs || *events) {
        std::vector<std::string> words = (*prefs ? prefs : events)->remaining();
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "--data-dir") {
                o.dataDir = words[i + 1];
                if (std::string error = CheckPath("--data-dir", "a folder", o.dataDir); !error.empty()) {
                    std::cerr << "trundle: " << error << "\n";
                    return 2;
                }
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                break;
            }
        if (!o.dataDir.empty()) engine::Application::SetDataDir(o.dataDir);
        const int code =
            *prefs ? RunPrefsCommand(words, std::cout, std::cerr) : RunEventsCommand(words, std::cout, std::cerr);
        return FinishStandardOutput(std::cout, std::cerr, code);
    }
    if (*checkAssets) {
        if (!o.assetsDir.empty()) engine::Application::SetAssetsDir(o.assetsDir);
        return FinishStandardOutput(std::cout, std::cerr, RunCheckAssetsCommand(std::cout, std::cerr));
    }
    if (numbers.races && !o.autoplay) {
        std::cerr << "trundle: --races needs --autoplay\n";
        return 2;
    }
    if (o.dumpState.empty() && (o.dumpEvery || !o.dumpFilters.empty())) {
        std::cerr << "trundle: --dump-every and --dump-filter need --dump-state PATH\n";
        return 2;
    }
    return RunGame(o);
}
