// `trundle --screenshot` as a person or CI runs it: the PNG appears, shows
// the scene, and failures exit non-zero with a message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "engine/render/GlContext.h"
#include "engine/render/Image.h"

namespace {

struct RunResult {
    int code = -1;
    std::string output;  // standard output and error
};

RunResult Trundle(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " '" + std::string(TRUNDLE_EXE) + "' " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ScreenshotCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("trundle-shot-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& f) const { return (dir_ / f).string(); }
    std::string Common() const { return "--data-dir '" + Path("data") + "' --fixed-fps 60 "; }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(ScreenshotCommand, WritesThePngOfTheNthFrameOffscreen) {
    std::string why;
    if (!engine::OffscreenGlAvailable(&why)) GTEST_SKIP() << why;
    RunResult r = Trundle(Common() + "--headless --scene VisualTest --frames 3 --size 320x200 --screenshot '" +
                    Path("shot.png") + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Screenshot of frame 3 written"), std::string::npos) << r.output;
    engine::Image img = engine::ReadPng(Path("shot.png"));
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 200);
    engine::Color sky = img.Pixel(160, 2), ground = img.Pixel(10, 190);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(ground.g, ground.r + 0.15f) << "grass in the bottom-left corner";
}

TEST_F(ScreenshotCommand, FailuresExitWithAMessage) {
    std::string why;
    if (!engine::OffscreenGlAvailable(&why)) GTEST_SKIP() << why;
    RunResult unwritable = Trundle(Common() + "--headless --scene VisualTest --frames 1 --screenshot '" +
                             Path("no/such/folder/shot.png") + "'");
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.output.find("Cannot write the screenshot"), std::string::npos) << unwritable.output;

    RunResult noFrames = Trundle(Common() + "--headless --scene VisualTest --frames 0 --screenshot '" + Path("x.png") + "'");
    EXPECT_EQ(noFrames.code, 1);
    EXPECT_NE(noFrames.output.find("No screenshot"), std::string::npos) << noFrames.output;
    EXPECT_FALSE(std::filesystem::exists(Path("x.png")));
}

TEST_F(ScreenshotCommand, WithoutADisplayTheWindowFailsClearlyAndTheGameRunsOn) {
    // No display server for SDL to reach: the window cannot open.
    RunResult r = Trundle(Common() + "--scene VisualTest --frames 5", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("No window: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Quit after 5 frames"), std::string::npos) << r.output;
}

TEST_F(ScreenshotCommand, AWindowOnSdlsOffscreenDriverCapturesItsBackBuffer) {
    // The window path end to end (context, events, present, read-back) on a
    // driver that needs no display. That driver loads Mesa's GL driver at run
    // time and unloads it at exit, so a sanitizer build would report the
    // driver's own allocations as leaks with no module to name: leak checking
    // is off for this one child.
    RunResult r = Trundle(Common() + "--scene VisualTest --frames 2 --size 256x160 --screenshot '" + Path("w.png") + "'",
                          "env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
    if (r.output.find("No window: ") != std::string::npos) GTEST_SKIP() << "SDL cannot make a GL window here: " << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("on the offscreen video driver"), std::string::npos) << r.output;
    engine::Image img = engine::ReadPng(Path("w.png"));
    ASSERT_EQ(img.width, 256);
    EXPECT_GT(img.Pixel(5, 155).g, img.Pixel(5, 155).r + 0.15f) << "grass in the bottom-left corner";
}
