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
#include "engine/render/Display.h"
#include "engine/render/UiDrawList.h"
#include "app/Autostart.h"
#include "app/CheckAssetsCommand.h"
#include "app/EventsCommand.h"
#include "app/PrefsCommand.h"
#include "engine/services/AnalyticsSink.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "game/Components.h"

namespace {

extern "C" void OnSignal(int) { engine::Application::Quit(); }

// "1280x720" -> width and height, each 1..16384 pixels.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto whole = [](const char* b, const char* e, int& v) {
        auto r = std::from_chars(b, e, v);
        return b != e && r.ec == std::errc() && r.ptr == e && v >= 1 && v <= 16384;
    };
    return whole(s.data(), s.data() + x, w) && whole(s.data() + x + 1, s.data() + s.size(), h);
}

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
        std::cerr << "trundle: cannot write the log file " << o.logFile << "\n";
        return 2;
    }
    if (!o.dataDir.empty()) Application::SetDataDir(o.dataDir);
    if (!o.assetsDir.empty()) Application::SetAssetsDir(o.assetsDir);

    uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::InitState(seed);
    RegisterGameTypes();

    Log::Info("Trundle " + Application::Version() + ", seed " + std::to_string(seed));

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
    if (o.autostart) HoldSteeringFromFirstFrame(world);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    using Clock = std::chrono::steady_clock;
    const double fixedDelta = o.fixedFps ? 1.0 / *o.fixedFps : 0.0;
    const auto targetFrame = std::chrono::microseconds(16667);  // real-time headless runs pace at 60 fps
    auto last = Clock::now();
    long long frame = 0;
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
        if (dumper) dumper->AfterFrame(world);
    }
    if (display && shown.screenshotAtQuit) display->CaptureNow();  // a quit between frames (a signal)
    const bool dumped = !dumper || dumper->AtExit(world);
    const bool shot = o.screenshot.empty() || (display && display->ScreenshotTaken() && !display->Failed());
    if (!o.screenshot.empty() && display && !display->ScreenshotTaken())
        Log::Error("No screenshot: the run ended before frame " + std::to_string(shown.screenshotFrame));
    world.Quit();  // OnApplicationQuit everywhere, then the store flushes
    Prefs::Flush();
    Log::Info("Quit after " + std::to_string(frame) + " frames");
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (runner && runner->Failed()) return 2;
    return dumped && shot ? 0 : 1;
}

int RunApp(int argc, char** argv) {
    AppOptions o;
    CLI::App app{"Trundle: a racing game where a crowd of dudes pushes your car.", "trundle"};
    app.set_version_flag("--version", "trundle " + engine::Application::Version());
    app.add_flag("--headless", o.headless, "Run without a window; nothing is rendered");
    app.add_option("--scene", o.scene, "Scene to start in (a name under assets/scenes)");
    app.add_option("--frames", o.frames, "Run this many frames, then quit");
    app.add_option("--fixed-fps", o.fixedFps, "Advance time by 1/F seconds per frame, as fast as possible");
    app.add_option("--seed", o.seed, "Random seed, for reproducible runs");
    app.add_option("--data-dir", o.dataDir, "Folder for saves (default $XDG_DATA_HOME/trundle or ~/.local/share/trundle)");
    app.add_option("--assets-dir", o.assetsDir, "Folder holding scenes, prefabs and data assets");
    app.add_option("--log-file", o.logFile, "Also append the log to this file");
    std::string size;
    app.add_option("--script", o.script, "Timeline of inputs, \"AT ACTION ARGS; ...\", or @FILE (docs/scripting.md)")
        ->type_name("TEXT|@FILE");
    app.add_option("--dump-state", o.dumpState, "Write the game's state as JSON at exit to PATH (- = standard output)")
        ->type_name("PATH");
    app.add_option("--dump-every", o.dumpEvery, "With --dump-state: a JSON line every SECONDS, and one at exit")
        ->type_name("SECONDS");
    app.add_option("--dump-filter", o.dumpFilters, "With --dump-state: only objects whose path matches GLOB (repeatable)")
        ->type_name("GLOB")
        ->allow_extra_args(false);
    app.add_option("--size", size, "Window and capture size WxH in pixels (default 1280x720)")->type_name("WxH");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the run's last frame to PATH")->type_name("PATH");
    app.add_flag("--autostart", o.autostart, "Hold the steering from the first frame so the level's race starts by itself");
    // `trundle prefs list|get|decode|encode ...`: the save inspector; the rest
    // of the line goes to it unparsed (it may hold Base64 and JSON).
    auto* prefs = app.add_subcommand("prefs", "Inspect the save: list, get KEY, decode TYPE BASE64, encode TYPE JSON")
                      ->prefix_command();
    auto* events = app.add_subcommand("events", "Analytics events: tail [N] prints the last N (default 10)")->prefix_command();
    auto* checkAssets = app.add_subcommand("check-assets", "Load every scene, prefab and data asset and report the bad ones");
    checkAssets->add_option("--assets-dir", o.assetsDir, "Folder to check (default: the game's assets)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "trundle " << engine::Application::Version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "trundle: " << e.what() << "\nRun 'trundle --help' for the options.\n";
        return 2;
    }
    // Both inspectors take the rest of the line; --data-dir may also follow the subcommand.
    if (*prefs || *events) {
        std::vector<std::string> words = (*prefs ? prefs : events)->remaining();
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "--data-dir") {
                o.dataDir = words[i + 1];
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                break;
            }
        if (!o.dataDir.empty()) engine::Application::SetDataDir(o.dataDir);
        return *prefs ? RunPrefsCommand(words, std::cout, std::cerr) : RunEventsCommand(words, std::cout, std::cerr);
    }
    if (*checkAssets) {
        if (!o.assetsDir.empty()) engine::Application::SetAssetsDir(o.assetsDir);
        return RunCheckAssetsCommand(std::cout, std::cerr);
    }
    if (o.frames && *o.frames < 0) {
        std::cerr << "trundle: --frames must be 0 or more, not " << *o.frames << "\n";
        return 2;
    }
    if (o.fixedFps && !(*o.fixedFps > 0 && *o.fixedFps <= 100000)) {
        std::cerr << "trundle: --fixed-fps must be a positive number of frames per second\n";
        return 2;
    }
    if (!size.empty() && !ParseSize(size, o.width, o.height)) {
        std::cerr << "trundle: --size must be WxH in pixels, each 1 to 16384, as in 1280x720; not \"" << size << "\"\n";
        return 2;
    }
    if (o.dumpEvery && !(std::isfinite(*o.dumpEvery) && *o.dumpEvery > 0)) {
        std::cerr << "trundle: --dump-every must be a positive number of seconds\n";
        return 2;
    }
    if (o.dumpState.empty() && (o.dumpEvery || !o.dumpFilters.empty())) {
        std::cerr << "trundle: --dump-every and --dump-filter need --dump-state PATH\n";
        return 2;
    }
    return RunGame(o);
}
