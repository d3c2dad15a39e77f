// What a read of WIN.INI costs: a key on the file's last line (a pass over
// the whole file), the same key in two files in turn, the whole of a section
// read at once as the Associate dialog reads it, and one safe write.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 1 MB file of 10,000 keys: two sections of 5,000 keys with ~96-byte values.
std::string bigFile(int keysPerSection) {
    std::string text = "; benchmark profile\n";
    for (const char *section : {"first", "second"}) {
        text += std::string("[") + section + "]\n";
        for (int i = 0; i < keysPerSection; i++)
            text += "key" + std::to_string(i) + "=" + std::string(96, 'v') + "\n";
    }
    return text;
}

std::string scratchFile(const std::string &name, const std::string &text) {
    static std::string dir = [] {
        char tmpl[] = "/tmp/profile_bench.XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void ReadUnchanged(benchmark::State &state) {
    std::string path = scratchFile("big.ini", bigFile(5000));
    setenv("WININI", path.c_str(), 1);
    char value[128];
    for (auto _ : state) {
        GetProfileString("second", "key4999", "", value, sizeof value);
        benchmark::DoNotOptimize(value);
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(ReadUnchanged);

// Two files in turn, so every read finds a file other than the cached one.
void ReadChanged(benchmark::State &state) {
    std::string a = scratchFile("a.ini", bigFile(5000)), b = scratchFile("b.ini", bigFile(5000));
    char value[128];
    bool flip = false;
    for (auto _ : state) {
        setenv("WININI", (flip = !flip) ? a.c_str() : b.c_str(), 1);
        GetProfileString("second", "key4999", "", value, sizeof value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ReadChanged)->Unit(benchmark::kMillisecond);

// What the Associate dialog does: the section with its values, into a
// buffer that is doubled until the section fits, from 4 KB.
void ReadSectionInGrowingBuffer(benchmark::State &state) {
    int keys = int(state.range(0));
    std::string path = scratchFile("list" + std::to_string(keys) + ".ini", bigFile(keys));
    setenv("WININI", path.c_str(), 1);
    for (auto _ : state) {
        int read = 0;
        for (int size = 4096;; size *= 2) {
            std::vector<char> section(size_t(size), '\0');
            int copied = GetProfileSection("second", section.data(), size);
            if (copied >= size - 2) continue;
            for (const char *entry = section.data(); *entry; entry += std::strlen(entry) + 1) read++;
            break;
        }
        if (read != keys) state.SkipWithError("the list lost keys");
    }
    state.SetComplexityN(keys);
}
BENCHMARK(ReadSectionInGrowingBuffer)->RangeMultiplier(2)->Range(625, 5000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void WriteOneKey(benchmark::State &state) {
    std::string path = scratchFile("write.ini", bigFile(5000));
    setenv("WININI", path.c_str(), 1);
    int round = 0;
    for (auto _ : state) {
        if (!WriteProfileString("first", "key2500", std::to_string(round++).c_str()))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(WriteOneKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
