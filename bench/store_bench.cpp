// Cost of a settings read (the file is read and parsed on every call, so another process's write is
// seen at once) and of a write (locked, re-read, written to a temporary file, flushed, renamed).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "platform/store/user_defaults.h"

namespace {

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A suite the size of the application's settings: 33 keys.
void seed(store::UserDefaults& d) {
    for (int i = 0; i < 33; ++i) d.setInteger("KEY_Setting" + std::to_string(i), i);
}

void BM_ReadInteger(benchmark::State& state) {
    Folder folder;
    store::UserDefaults d(folder.path, "Bench");
    seed(d);
    for (auto _ : state) benchmark::DoNotOptimize(d.integerForKey("KEY_Setting17"));
}
BENCHMARK(BM_ReadInteger);

void BM_WriteInteger(benchmark::State& state) {
    Folder folder;
    store::UserDefaults d(folder.path, "Bench");
    seed(d);
    std::int64_t v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(d.setInteger("KEY_Setting17", ++v));
}
BENCHMARK(BM_WriteInteger);

}  // namespace

BENCHMARK_MAIN();
