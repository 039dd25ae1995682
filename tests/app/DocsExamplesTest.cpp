// The worked examples of docs/scripting.md, run as written: each ```console
// block is a list of "$ command" lines, each followed by what it prints on
// standard output and, when it does not exit with 0, "# exit status N".
#include <gtest/gtest.h>

#include "tests/app/TrundleRun.h"

using namespace testing_support;

namespace {

struct Step {
    std::string command;
    std::string output;
    int code = 0;
};

struct Example {
    std::string title;  // the heading above the block
    std::vector<Step> steps;
};

std::vector<Example> ReadExamples(const std::string& path) {
    std::vector<Example> out;
    std::istringstream in(ReadFile(path));
    std::string line, title;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (!inBlock) {
            if (line.rfind("### ", 0) == 0) title = line.substr(4);
            if (line == "```console") {
                inBlock = true;
                out.push_back({title, {}});
            }
            continue;
        }
        if (line == "```") {
            inBlock = false;
        } else if (line.rfind("$ ", 0) == 0) {
            out.back().steps.push_back({line.substr(2), "", 0});
        } else if (line.rfind("# exit status ", 0) == 0 && !out.back().steps.empty()) {
            out.back().steps.back().code = std::stoi(line.substr(14));
        } else if (!out.back().steps.empty()) {
            out.back().steps.back().output += line + "\n";
        }
    }
    return out;
}

}  // namespace

TEST(DocsExamples, ScriptingExamplesPrintWhatThePageSays) {
    auto examples = ReadExamples(std::string(TRUNDLE_SOURCE_ASSETS) + "/../docs/scripting.md");
    ASSERT_GE(examples.size(), 3u) << "docs/scripting.md lost its worked examples";
    for (auto& ex : examples) {
        SCOPED_TRACE(ex.title);
        ScratchDir dir("docs-example");
        ASSERT_FALSE(ex.steps.empty());
        for (auto& step : ex.steps) {
            auto r = RunShell(step.command, dir);
            EXPECT_EQ(r.code, step.code) << step.command << "\n" << r.err;
            EXPECT_EQ(r.out, step.output) << step.command;
        }
    }
}
