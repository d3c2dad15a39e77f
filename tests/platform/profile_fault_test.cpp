// WIN.INI when the disk does not cooperate: a read-only file, a directory
// that is missing or read-only, a full disk, a file replaced behind the
// cache.  A write that cannot be made returns FALSE and leaves the file as
// it was, byte for byte, with no temporary file beside it; reads go on
// giving what the file holds.
//
// Permission bits do not stop root, so the cases about them run in a child
// that has given up root for the user nobody.
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

const char kProfile[] = "; kept as it is\n[forkopen]\nDOC=notepad write\n[Extensions]\ndoc=forkopen.exe ^.DOC\n";

std::string slurp(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string read(const char *section, const char *key) {
    char buffer[200];
    GetProfileString(section, key, "(missing)", buffer, sizeof buffer);
    return buffer;
}

class ProfileFault : public testing::Test {
protected:
    void SetUp() override {
        chmod(dir.c_str(), 0755);
        file = dir + "/win.ini";
        std::ofstream(file, std::ios::binary) << kProfile;
        setenv("WININI", file.c_str(), 1);
    }
    void TearDown() override {
        if (mounted) umount2(dir.c_str(), MNT_DETACH);
    }

    // Runs the body in a child as an unprivileged user; its exit code is
    // the body's result, so the parent sees what the child saw.
    static int asNobody(const std::function<int()> &body) {
        pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
            _exit(body());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }

    // Nothing but the file (and the lock, when one could be made) is left.
    void expectNoLeftovers() {
        for (const auto &entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename();
            EXPECT_TRUE(name == "win.ini" || name == "win.ini.lock") << "left behind: " << name;
        }
    }

    TempDir temp{"fault"};
    std::string dir = temp.path, file;
    bool mounted = false;
};

// 0: refused, file and reads as they were; 1: the write went through;
// 2: it was refused but something changed.
int writeAndCheck(const std::string &file) {
    std::string before = slurp(file);
    BOOL written = WriteProfileString("forkopen", "TXT", "notepad write");
    if (written) return 1;
    if (slurp(file) != before) return 2;
    if (read("forkopen", "DOC") != "notepad write" || read("forkopen", "TXT") != "(missing)") return 2;
    return 0;
}

TEST_F(ProfileFault, ReadOnlyFileIsNotWritten) {
    // The directory lets anyone rename a new copy over the file: only the
    // file's own mode says no.
    chmod(file.c_str(), 0444);
    chmod(dir.c_str(), 0777);
    EXPECT_EQ(asNobody([&] { return writeAndCheck(file); }), 0);
    EXPECT_EQ(slurp(file), kProfile);
    expectNoLeftovers();
}

TEST_F(ProfileFault, ReadOnlyDirectoryRefusesTheReplacement) {
    // The file itself is writable, but the new copy cannot be made beside it.
    chmod(file.c_str(), 0666);
    chmod(dir.c_str(), 0555);
    EXPECT_EQ(asNobody([&] { return writeAndCheck(file); }), 0);
    EXPECT_EQ(slurp(file), kProfile);
    expectNoLeftovers();
}

TEST_F(ProfileFault, MissingDirectoryThatCannotBeMadeReadsAsDefaults) {
    std::string missing = dir + "/gone/win.ini";
    chmod(dir.c_str(), 0555);
    int result = asNobody([&] {
        setenv("WININI", missing.c_str(), 1);
        if (read("forkopen", "DOC") != "(missing)") return 3;
        return WriteProfileString("forkopen", "TXT", "notepad") ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(dir + "/gone"));
}

TEST_F(ProfileFault, FullDiskKeepsTheOldFile) {
    // A file system of its own, 64 KB, with a profile of 40 KB: the new
    // copy beside it cannot be written whole.
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    mounted = true;
    std::string big = kProfile;
    big += "[filler]\n";
    for (int n = 0; big.size() < 40 * 1024; n++) big += "line" + std::to_string(n) + "=" + std::string(60, 'x') + "\n";
    std::ofstream(file, std::ios::binary) << big;
    ASSERT_EQ(slurp(file), big);

    EXPECT_EQ(writeAndCheck(file), 0);
    EXPECT_EQ(slurp(file), big);
    expectNoLeftovers();

    // Room again: the same write goes through.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << kProfile;
    EXPECT_TRUE(WriteProfileString("forkopen", "TXT", "notepad write"));
    EXPECT_EQ(read("forkopen", "TXT"), "notepad write");
}

// Another program replaces the file right after we read it, as editors and
// the winini tool do, by renaming a new copy over it: the next read sees
// the new text, and our next write keeps it.
TEST_F(ProfileFault, ReplacedFileIsReadAgain) {
    ASSERT_EQ(read("forkopen", "DOC"), "notepad write");
    const size_t at = std::string(kProfile).find("notepad");
    std::string copy = dir + "/copy";
    std::ofstream(copy, std::ios::binary) << std::string(kProfile).replace(at, 7, "abiword");
    fs::rename(copy, file);
    EXPECT_EQ(read("forkopen", "DOC"), "abiword write");

    // A write keeps the other program's change.
    EXPECT_TRUE(WriteProfileString("forkopen", "TXT", "notepad"));
    EXPECT_EQ(read("forkopen", "DOC"), "abiword write");
    EXPECT_EQ(read("forkopen", "TXT"), "notepad");
}

}  // namespace
