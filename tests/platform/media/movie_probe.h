#pragma once

// Reads a movie back with the ffprobe program, started with an argument vector.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace movie_test {

// ffprobe's JSON description of the file's streams and format; null when ffprobe fails.
inline nlohmann::json probe(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {"ffprobe", "-v", "quiet", "-print_format", "json", "-show_streams", "-show_format",
                                     path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "ffprobe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        std::array<char, 4096> buf;
        ssize_t n;
        while ((n = read(fds[0], buf.data(), buf.size())) > 0) out.append(buf.data(), static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (rc != 0) return nullptr;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return nullptr;
    return nlohmann::json::parse(out, nullptr, false);
}

// The first stream of a kind ("video", "audio"); null when there is none.
inline nlohmann::json stream(const nlohmann::json& info, const std::string& kind) {
    if (!info.contains("streams")) return nullptr;
    for (const auto& s : info["streams"])
        if (s.value("codec_type", "") == kind) return s;
    return nullptr;
}

inline double seconds(const nlohmann::json& j, const char* key) {
    return j.contains(key) ? std::stod(j[key].get<std::string>()) : -1.0;
}

}  // namespace movie_test
