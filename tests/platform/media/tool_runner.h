#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace testing_tools {

// Runs an outside checker with an argument vector (no shell) and collects its standard output;
// its complaints on standard error are not wanted in the test log.
inline test_support::RunResult runTool(const std::vector<std::string>& argv) {
    return test_support::runProgramCapture(argv, true);
}

}  // namespace testing_tools
