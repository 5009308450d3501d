#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sys {

// Starts a program from an argument vector (args[0] looked up on PATH when it has no '/'), never
// through a shell: its process id, to be waited for by the caller; -1 when it could not be started.
pid_t spawnProgram(const std::vector<std::string>& args);

// spawnProgram, reaped in the background. False when it could not be started.
bool startProgram(const std::vector<std::string>& args);

// A program installed beside the running one (same folder), else its bare name for a PATH look-up.
std::string siblingProgram(const std::string& name);

}  // namespace sys
