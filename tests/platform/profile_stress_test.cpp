// The profile file under many programs at once, through the real winini
// tool: concurrent writers, writers killed mid-write, and the tool's own
// contract for scripts.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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
        char name[] = "/tmp/profile_stress.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        file = dir + "/win.ini";
        setenv("WININI", file.c_str(), 1);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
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

    std::string tool, dir, file;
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

    for (const std::vector<std::string> &wrong :
         {std::vector<std::string>{}, {"get", "s"}, {"set", "s", "k"}, {"keys"}, {"drop", "s", "k"}}) {
        Run usage = run(wrong);
        EXPECT_EQ(usage.code, 2);
        EXPECT_NE(usage.err.find("usage:"), std::string::npos);
    }
    EXPECT_EQ(bytesOf(file), "; mine\n[forkopen]\nDOC=notepad write\nTXT=a b\n");
}

TEST_F(ProfileTool, ConcurrentWritersLoseNothing) {
    const int writers = 8, keysEach = 200;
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
    const std::string temporary = dir + "/.win.ini.new";

    std::mt19937 random(7);
    int killedMidway = 0, completed = 0, killedWriting = 0;
    for (int round = 4; round < 304; round++) {
        std::string next = std::to_string(round);
        pid_t pid = start({"set", "s", "k", next});
        usleep(useconds_t(random() % (span + 1)));
        kill(pid, SIGKILL);
        int code = finish(pid);
        killedWriting += fs::exists(temporary);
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
    std::printf("killed before the rename: %d (%d while writing), completed: %d, span %ld us\n",
                killedMidway, killedWriting, completed, span);
}

}  // namespace
