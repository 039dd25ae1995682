/*
 * Runs lines with colour and style tags through Strip, which drops the tags, and ToAnsi, which
 * turns them into terminal codes, and compares both with exact strings. A second test sends one
 * such line through the log and checks that the file holds the plain form while a capture still
 * sees the tags.
 */
#include "engine/core/RichText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"

namespace {

using engine::richtext::Strip;
using engine::richtext::ToAnsi;

const std::string kLevelStart =
    "<color=green>level_start</color>: <color=grey><b>level_number</b></color>=1; "
    "<color=grey><b>level_name</b></color>=level1";

TEST(RichText, MarkupBecomesAnsiOrNothingAndOtherBracketsStayText) {
    struct Case {
        std::string text, plain, ansi;
    };
    // Each style change writes a reset followed by every style still open. Bold inside grey is
    // therefore 0;1;90, closing the bold writes 0;90 again, and closing the last style writes a
    // bare 0.
    const std::vector<Case> cases = {
        {kLevelStart, "level_start: level_number=1; level_name=level1",
         "\x1b[0;32mlevel_start\x1b[0m: \x1b[0;90m\x1b[0;1;90mlevel_number\x1b[0;90m\x1b[0m=1; "
         "\x1b[0;90m\x1b[0;1;90mlevel_name\x1b[0;90m\x1b[0m=level1"},
        // Closing an inner colour brings back the outer one.
        {"<color=red>a<color=#00FF80>b</color>c</color>d", "abcd",
         "\x1b[0;31ma\x1b[0;38;2;0;255;128mb\x1b[0;31mc\x1b[0md"},
        // Styles left open are closed at the end of the line.
        {"<b>loud", "loud", "\x1b[0;1mloud\x1b[0m"},
        {"<COLOR=Yellow>x</Color> <size=30>big</size> <i>it</i>", "x big it",
         "\x1b[0;33mx\x1b[0m big \x1b[0;3mit\x1b[0m"},
        // Not markup: left as it is.
        {"<none> a < b > c <color> <b=1> </size=2> <unclosed", "<none> a < b > c <color> <b=1> </size=2> <unclosed",
         "<none> a < b > c <color> <b=1> </size=2> <unclosed"},
        // An unknown colour loses its tag but colours nothing; a stray closing tag does nothing.
        {"<color=plaid>p</color></b>q", "pq", "pq"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Strip(c.text), c.plain) << c.text;
        EXPECT_EQ(ToAnsi(c.text), c.ansi) << c.text;
    }
}

TEST(RichText, TheLogFileGetsPlainLinesWhileSinksKeepTheMarkup) {
    // The process id keeps test runs at the same time from sharing a file. A leftover of the same
    // name is removed first, as the whole content is compared below.
    const auto path = std::filesystem::temp_directory_path() / ("trundle-richtext-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    // Has to exist before the Info call, because the last check looks in it for that message.
    engine::LogCapture capture;
    const bool stderrWas = engine::Log::StderrEnabled();
    engine::Log::SetStderrEnabled(false);
    ASSERT_TRUE(engine::Log::SetFile(path.string()));
    engine::Log::Info(kLevelStart);
    engine::Log::SetFile("");
    engine::Log::SetStderrEnabled(stderrWas);
    std::stringstream file;
    file << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    EXPECT_EQ(file.str(), "[info] level_start: level_number=1; level_name=level1\n");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, kLevelStart));
}

}  // namespace
