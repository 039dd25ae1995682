// The executable's command line, run as a player or CI would run it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Run {
    int code;
    std::string output;  // stdout and stderr
};

Run Trundle(const std::string& args) {
    auto dataDir = std::filesystem::temp_directory_path() / "trundle-options-test";
    std::string cmd = std::string(TRUNDLE_EXE) + " --data-dir " + dataDir.string() + " " + args + " 2>&1";
    Run r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(CommandLine, VersionAndHelp) {
    auto v = Trundle("--version");
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.output, "trundle " TRUNDLE_VERSION "\n");
    auto h = Trundle("--help");
    EXPECT_EQ(h.code, 0);
    for (const char* opt : {"--headless", "--scene", "--frames", "--fixed-fps", "--seed", "--data-dir", "--log-file"})
        EXPECT_NE(h.output.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, SampleSceneRunsAFixedNumberOfFramesAndLogsTheLoad) {
    auto logFile = std::filesystem::temp_directory_path() / "trundle-options-test.log";
    std::filesystem::remove(logFile);
    auto r = Trundle("--headless --scene Sample --frames 100 --fixed-fps 50 --seed 1 --log-file " + logFile.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Scene \"Sample\" loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Quit after 100 frames"), std::string::npos) << r.output;
    std::FILE* f = std::fopen(logFile.c_str(), "r");
    ASSERT_NE(f, nullptr) << "the log file was written";
    std::fclose(f);
}

TEST(CommandLine, BadOptionsExitWithTwoAndAMessage) {
    const char* cases[] = {"--frames x", "--frames -1", "--fixed-fps 0", "--fixed-fps abc", "--no-such-option",
                           "--seed -5"};
    for (const char* c : cases) {
        auto r = Trundle(c);
        EXPECT_EQ(r.code, 2) << c << "\n" << r.output;
        EXPECT_NE(r.output.find("trundle: "), std::string::npos) << c << "\n" << r.output;
    }
}

TEST(CommandLine, MissingSceneFailsToStartWithItsName) {
    auto r = Trundle("--headless --scene NoSuchLevel --frames 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("NoSuchLevel"), std::string::npos) << r.output;
}
