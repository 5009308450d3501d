/*
 * Checks that StartTrace writes each step to its file only once, as lines of a name, a tab and a
 * number. A step given through markAfter is written only once its named step has been marked.
 * stepsIn reads the names back in file order and checks that each line has a tab followed by a
 * number above 1e9.
 */
#include "platform/core/start_trace.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> stepsIn(const std::filesystem::path& file) {
    std::vector<std::string> steps;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        EXPECT_GT(std::stod(line.substr(tab + 1)), 1e9) << line;
        steps.push_back(line.substr(0, tab));
    }
    return steps;
}

TEST(StartTrace, EachStepOnceAndAStepAfterAnotherOnlyOnceThatOneCame) {
    TempDir dir;
    core::StartTrace trace(dir.path() / "start.txt");
    // This comes before "drawn" has been marked, so it writes nothing.
    trace.markAfter("drawn", "shown");
    trace.mark("main");
    trace.mark("drawn");
    // The repeated "main" and the later repeated markAfter calls add no lines, so exactly three
    // steps remain.
    trace.mark("main");
    trace.markAfter("drawn", "shown");
    trace.markAfter("drawn", "shown");
    EXPECT_EQ(stepsIn(dir.path() / "start.txt"), (std::vector<std::string>{"main", "drawn", "shown"}));
}

}  // namespace
