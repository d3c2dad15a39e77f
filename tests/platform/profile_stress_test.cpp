// The profile file under many programs at once, through the real winini
// tool: concurrent writers, writers killed mid-write, and the tool's own
// contract for scripts.
#include <windows.h>

#include <gtest/gtest.h>

#include "kernel/profile_file.h"
#include "support/files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

class ProfileTool : public ::testing::Test {
protected:
    void SetUp() override {
        const char *build = std::getenv("FORKOPEN_BUILD");
        if (!build || !*build) GTEST_SKIP() << "FORKOPEN_BUILD is not set: run under ctest";
        tool = std::string(build) + "/winini";
        ASSERT_TRUE(fs::exists(tool)) << tool;
        file = dir + "/win.ini";
        setenv("WININI", file.c_str(), 1);
    }

    static void put(const std::string &path, const std::string &bytes) { putFile(path, bytes); }
    static std::string bytesOf(const std::string &path) { return fileBytes(path); }

    // Starts the tool with its output and errors going to the given files.
    pid_t start(const std::vector<std::string> &args, const std::string &out = "/dev/null",
                const std::string &err = "/dev/null") {
        std::vector<char *> argv{const_cast<char *>(tool.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    static int finish(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    struct Run {
        int code;
        std::string out, err;
    };
    Run run(const std::vector<std::string> &args) {
        std::string out = dir + "/out", err = dir + "/err";
        int code = finish(start(args, out, err));
        Run r{code, bytesOf(out), bytesOf(err)};
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    // A run of the tool as /usr/bin/time -v sees it: its peak resident
    // memory.  Outside the sanitizer build its address space is capped at
    // 1 GiB, so that a store that wanted more ends in a failed allocation
    // here rather than in the machine's OOM killer.
    struct Measured {
        int code;
        std::string out, err;
        long peakKb;
    };
    Measured measure(const std::vector<std::string> &args) {
        std::string out = dir + "/out", err = dir + "/err";
        std::vector<char *> argv{const_cast<char *>(tool.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
            rlimit cap{rlim_t(1) << 30, rlim_t(1) << 30};
            setrlimit(RLIMIT_AS, &cap);
#endif
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
            execv(tool.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return {code, bytesOf(out), bytesOf(err), usage.ru_maxrss};
    }

    TempDir temp{"stress"};
    std::string tool, dir = temp.path, file;
};

TEST_F(ProfileTool, GetSetAndKeysForScripts) {
    put(file, "; mine\n[forkopen]\nDOC=notepad write\n");
    EXPECT_EQ(run({"get", "forkopen", "doc"}).out, "notepad write\n");

    Run missing = run({"get", "forkopen", "txt", "none"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "none\n");

    EXPECT_EQ(run({"set", "forkopen", "TXT", "a b"}).code, 0);
    EXPECT_EQ(bytesOf(file), "; mine\n[forkopen]\nDOC=notepad write\nTXT=a b\n");

    Run keys = run({"keys", "forkopen"});
    EXPECT_EQ(keys.code, 0);
    EXPECT_EQ(keys.out, "DOC\nTXT\n");
    EXPECT_EQ(run({"keys", "nowhere"}).code, 1);

    Run refused = run({"set", "forkopen", "a=b", "v"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("\"=\""), std::string::npos) << refused.err;

    for (const std::vector<std::string> &wrong : {std::vector<std::string>{}, {"get", "s"}, {"set", "s", "k"},
                                                  {"keys"}, {"drop", "s", "k"}, {"delete"}, {"delete", "s", "k", "v"}}) {
        Run usage = run(wrong);
        EXPECT_EQ(usage.code, 2);
        EXPECT_NE(usage.err.find("usage:"), std::string::npos);
    }
    EXPECT_EQ(bytesOf(file), "; mine\n[forkopen]\nDOC=notepad write\nTXT=a b\n");

    // Deleting a key, then a whole section; nothing to delete is no error.
    put(file, "; mine\n[forkopen]\nDOC=notepad write\nTXT=a b\n[other]\nx=1\n");
    EXPECT_EQ(run({"delete", "forkopen", "doc"}).code, 0);
    EXPECT_EQ(bytesOf(file), "; mine\n[forkopen]\nTXT=a b\n[other]\nx=1\n");
    EXPECT_EQ(run({"delete", "forkopen", "doc"}).code, 0);
    EXPECT_EQ(run({"delete", "FORKOPEN"}).code, 0);
    EXPECT_EQ(bytesOf(file), "; mine\n[other]\nx=1\n");
    EXPECT_EQ(run({"keys", "forkopen"}).code, 1);
    Run badName = run({"delete", "a]b"});
    EXPECT_EQ(badName.code, 1);
    EXPECT_NE(badName.err.find("\"]\""), std::string::npos) << badName.err;
}

// A profile of 200 MB of blank lines, far beyond the size the store reads:
// reads give the defaults, writes refuse with the reason, the file stays
// as it was, and the tool needs no more memory than for a small file.  At
// the size limit itself, the worst a file can cost (a key on every three
// bytes) stays a small multiple of its size.
TEST_F(ProfileTool, HugeProfilesGiveDefaultsAndRefuseWrites) {
    put(file, "[forkopen]\ndoc=notepad\n");
    Measured small = measure({"get", "forkopen", "doc"});
    ASSERT_EQ(small.code, 0);

    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        std::string mebibyte(1 << 20, '\n');
        for (int i = 0; i < 200; i++) out << mebibyte;
    }
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    Measured read = measure({"get", "forkopen", "doc", "(default)"});
    EXPECT_EQ(read.code, 1) << "a missing key, not a signal: " << read.err;
    EXPECT_EQ(read.out, "(default)\n");
    EXPECT_LT(read.peakKb, small.peakKb + 2048) << "peak " << read.peakKb << " KB, small file " << small.peakKb;
    for (const std::vector<std::string> &change :
         {std::vector<std::string>{"set", "forkopen", "doc", "x"}, {"delete", "forkopen", "doc"}}) {
        Measured refused = measure(change);
        EXPECT_EQ(refused.code, 1) << refused.err;
        EXPECT_NE(refused.err.find("a profile may hold at most 4 MiB"), std::string::npos) << refused.err;
        EXPECT_LT(refused.peakKb, small.peakKb + 2048);
    }
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);

    // Just under the limit, every line a key: read, written, and the
    // limit holds for what a write would make too.
    std::string keys = "[forkopen]\n";
    while (keys.size() + 16 < size_t(profile::kMaxProfileSize)) keys += "a=\n";
    put(file, keys + "doc=notepad\n");
    const long size = long(keys.size()) / 1024;
    Measured full = measure({"get", "forkopen", "doc"});
    EXPECT_EQ(full.code, 0);
    EXPECT_EQ(full.out, "notepad\n");
    Measured written = measure({"set", "forkopen", "doc", "write"});
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(bytesOf(file), keys + "doc=write\n");
    Measured grown = measure({"set", "forkopen", "txt", std::string(64, 'x')});
    EXPECT_EQ(grown.code, 1);
    EXPECT_NE(grown.err.find("a profile may hold at most 4 MiB"), std::string::npos) << grown.err;
    EXPECT_EQ(bytesOf(file), keys + "doc=write\n");
    std::printf("peak KB: small %ld, 200 MB %ld; at the limit (%ld KB of keys): read %ld, write %ld\n",
                small.peakKb, read.peakKb, size, full.peakKb, written.peakKb);
    // The bound: a read costs under 10 times the file, a write under 12
    // (the old text, its index and the new text at once).  The sanitizer
    // keeps freed blocks a while, so there the write may cost more.
#if defined(__SANITIZE_ADDRESS__)
    const long writeFactor = 20;
#else
    const long writeFactor = 12;
#endif
    EXPECT_LT(full.peakKb - small.peakKb, 10 * size);
    EXPECT_LT(written.peakKb - small.peakKb, writeFactor * size);
}

TEST_F(ProfileTool, ConcurrentWritersLoseNothing) {
    // Eight writers of fifty keys each race as hard as more would: every
    // write takes the lock, and the eight are always queued for it.
    const int writers = 8, keysEach = 50;
    put(file, "; written by hand, keep me\n[other]\nx=1\n");
    std::vector<pid_t> children;
    for (int w = 0; w < writers; w++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int k = 0; k < keysEach; k++) {
                std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                failures += finish(start({"set", "race", key, "v" + key})) != 0;
            }
            _exit(failures ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) EXPECT_EQ(finish(pid), 0);

    std::string after = bytesOf(file);
    EXPECT_EQ(after.rfind("; written by hand, keep me\n[other]\nx=1\n[race]\n", 0), 0u);
    for (int w = 0; w < writers; w++) {
        for (int k = 0; k < keysEach; k++) {
            std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            char value[32];
            GetProfileString("race", key.c_str(), "(lost)", value, sizeof value);
            EXPECT_EQ(value, "v" + key);
        }
    }
    char list[65536];
    int listed = GetProfileString("race", nullptr, "", list, sizeof list);
    int names = 0;
    for (int i = 0; i < listed; i++) names += list[i] == '\0';
    EXPECT_EQ(names, writers * keysEach);
}

// The file while a writer dies at a random instant: always the old text or
// the new one, byte for byte.
TEST_F(ProfileTool, AKilledWriterLeavesTheOldFileOrTheNew) {
    auto text = [](const std::string &value) {
        std::string t = "; crash test\n[s]\n";
        for (int i = 0; i < 2000; i++) t += "pad" + std::to_string(i) + "=" + std::string(40, 'p') + "\n";
        return t + "k=" + value + "\n";
    };
    std::string current = "0";
    put(file, text(current));

    // Time a few whole writes so the kills spread over one of them.
    long span = 0;
    for (int i = 1; i <= 3; i++) {
        auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(finish(start({"set", "s", "k", std::to_string(i)})), 0);
        span = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - begin).count();
    }
    current = "3";
    // A writer's temporary copy, left behind when it was killed.
    auto leftovers = [&] {
        int n = 0;
        for (const auto &entry : fs::directory_iterator(dir))
            n += entry.path().filename().string().rfind(".win.ini.tmp-", 0) == 0;
        return n;
    };

    std::mt19937 random(7);
    int killedMidway = 0, completed = 0, killedWriting = 0;
    // At least 300 rounds, and more until a kill has landed in each part of
    // a write: on a loaded machine the kills may miss the short stretch
    // while the copy is written for a few hundred rounds.
    int round = 4;
    for (; round < 304 || (round < 1204 && (!killedMidway || !completed || !killedWriting)); round++) {
        std::string next = std::to_string(round);
        pid_t pid = start({"set", "s", "k", next});
        usleep(useconds_t(random() % (span + 1)));
        kill(pid, SIGKILL);
        int code = finish(pid);
        int left = leftovers();
        // The next writer clears what a killed one left.
        ASSERT_LE(left, 1) << "round " << round;
        killedWriting += left;
        std::string after = bytesOf(file);
        ASSERT_TRUE(after == text(current) || after == text(next))
            << "round " << round << ": " << after.size() << " bytes";
        if (after == text(next)) current = next;
        killedMidway += code == 128 + SIGKILL && current != next;
        completed += current == next;
        char value[16];
        GetProfileString("s", "k", "(none)", value, sizeof value);
        EXPECT_EQ(value, current);
    }
    // Both outcomes happened, or the test did not test the crash.
    EXPECT_GT(killedMidway, 0);
    EXPECT_GT(completed, 0);
    EXPECT_GT(killedWriting, 0);
    ASSERT_EQ(finish(start({"set", "s", "k", "last"})), 0);
    EXPECT_EQ(leftovers(), 0);
    std::printf("%d rounds: killed before the rename: %d (%d while writing), completed: %d, span %ld us\n",
                round - 4, killedMidway, killedWriting, completed, span);
}

}  // namespace
