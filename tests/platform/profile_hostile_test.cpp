// WIN.INI in a place others can reach: a FIFO or a directory where the file
// should be, a lock that another user holds or planted, a temporary file
// planted at the name writers once used, memory that runs out.  Every write
// that cannot be made safely fails at once (or within the lock's bound)
// with a reason, touches nothing it was not asked to, and never ends the
// program.
//
// Each case runs in a child with a time limit, so a write that blocks
// fails the test instead of hanging it; cases about other users run the
// writer as nobody and the "other user" as root.
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kernel/profile.h"
#include "kernel/profile_file.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

const char kProfile[] = "[forkopen]\nDOC=notepad write\n";
const uid_t kNobody = 65534;

struct Outcome {
    int code = -1;        // the body's result; -1 when it had to be killed
    std::string message;  // what the body said
    double seconds = 0;
};

class ProfileHostile : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/forkopen-hostile-XXXXXX";
        dir = mkdtemp(tmpl);
        chmod(dir.c_str(), 0755);
        file = dir + "/win.ini";
        lock = file + ".lock";
        setenv("WININI", file.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Gives the directory and the profile to nobody, so that a child that
    // drops to nobody owns them (as root; otherwise they are ours anyway).
    void handToNobody() {
        if (geteuid() != 0) return;
        ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
        if (fs::exists(file)) {
            ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
        }
    }

    // Runs the body in a child, as nobody when asked and we are root, and
    // kills it after `limit` seconds.
    static Outcome inChild(const std::function<int(std::string &)> &body, double limit, bool asNobody = false) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return {};
        auto begin = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            if (asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(99);
            std::string message;
            int code = 97;  // the body threw: the store let an exception out
            try {
                code = body(message);
            } catch (...) {
            }
            if (write(pipeFds[1], message.data(), message.size()) < 0) _exit(98);
            _exit(code);
        }
        close(pipeFds[1]);
        Outcome out;
        int status = 0;
        for (;;) {
            out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            if (out.seconds > limit) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                close(pipeFds[0]);
                return out;
            }
            usleep(2000);
        }
        char buffer[512];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.message.append(buffer, size_t(n));
        close(pipeFds[0]);
        out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        return out;
    }

    // A write through the API and the store's reason, as winini prints it.
    static int writeAndSay(std::string &message) {
        BOOL written = WriteProfileString("forkopen", "TXT", "notepad");
        profile::write("forkopen", "TXT", "notepad", message);
        return written ? 1 : 0;
    }

    std::string dir, file, lock;
};

std::string kindOf(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "directory";
    if (S_ISLNK(st.st_mode)) return "link";
    return S_ISREG(st.st_mode) ? "file" : "other";
}

// ------------------------------------------------------------ what stands at the profile's name

TEST_F(ProfileHostile, AWriteRefusesAnythingButARegularFileAtOnce) {
    struct Case {
        const char *name;
        std::function<void(const std::string &)> plant;
        const char *kind, *said;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string &f) { mkfifo(f.c_str(), 0644); }, "fifo", "a FIFO"},
        {"link to a FIFO",
         [](const std::string &f) {
             mkfifo((f + ".fifo").c_str(), 0644);
             symlink((f + ".fifo").c_str(), f.c_str());
         },
         "link", "a FIFO"},
        {"directory", [](const std::string &f) { fs::create_directory(f); }, "directory", "a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.plant(file);
        Outcome out = inChild(
            [](std::string &message) {
                char value[32];
                GetProfileString("forkopen", "DOC", "(default)", value, sizeof value);
                if (std::string(value) != "(default)") return 3;
                return writeAndSay(message);
            },
            1.0);
        EXPECT_EQ(out.code, 0) << "-1: the write hung";
        EXPECT_LT(out.seconds, 1.0);
        EXPECT_NE(out.message.find(c.said), std::string::npos) << out.message;
        EXPECT_EQ(kindOf(file), c.kind);
    }
}

// ------------------------------------------------------------ the lock

TEST_F(ProfileHostile, ALockHeldByAnotherUserFailsTheWriteWithinTheBound) {
    putFile(file, kProfile);
    handToNobody();
    // The writer's first write makes the lock, its own and no wider than
    // the user alone.
    ASSERT_EQ(inChild([](std::string &m) { return writeAndSay(m); }, 5, true).code, 1);
    struct stat st;
    ASSERT_EQ(stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Root holds it, as a stuck or hostile program would.
    int held = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const double bound = std::chrono::duration<double>(profile::kLockWait).count();
    Outcome out = inChild(
        [](std::string &message) {
            BOOL written = WriteProfileString("forkopen", "TXT", "notepad");
            profile::write("forkopen", "TXT", "notepad", message);
            return written ? 1 : 0;
        },
        4 * bound + 2, true);
    close(held);
    EXPECT_EQ(out.code, 0) << "-1: the write waited without end";
    // Two writes, each waiting the bound and no more.
    EXPECT_GE(out.seconds, 2 * bound);
    EXPECT_LT(out.seconds, 2 * bound + 1.5);
    std::string who = "held for " + std::to_string(int(bound)) + " s by process " + std::to_string(getpid()) +
                      " (user " + getpwuid(geteuid())->pw_name + ")";
    EXPECT_NE(out.message.find(who), std::string::npos) << out.message;
    EXPECT_EQ(fileBytes(file), std::string(kProfile) + "TXT=notepad\n");
}

TEST_F(ProfileHostile, APlantedLockIsRefusedAndNeverFollowed) {
    const std::string elsewhere = dir + "/elsewhere";
    struct Case {
        const char *name;
        std::function<void()> plant;
        bool refused;
        const char *kind;  // what stands at the lock's name afterwards
    };
    const Case cases[] = {
        {"link to a new file", [&] { fs::create_symlink(elsewhere, lock); }, true, "link"},
        {"link to an existing file",
         [&] {
             putFile(elsewhere, "mine\n");
             fs::create_symlink(elsewhere, lock);
         },
         true, "link"},
        {"FIFO", [&] { mkfifo(lock.c_str(), 0600); }, true, "fifo"},
        {"directory", [&] { fs::create_directory(lock); }, true, "directory"},
        {"another user's file",
         [&] {
             putFile(lock, "");
             if (geteuid() == 0 && chown(lock.c_str(), 0, 0) != 0) std::abort();
         },
         true, "file"},
        {"our own, left 0644 by an older writer",
         [&] {
             putFile(lock, "");
             chmod(lock.c_str(), 0644);
             if (geteuid() == 0 && chown(lock.c_str(), kNobody, kNobody) != 0) std::abort();
         },
         false, "file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() != 0 && std::string(c.name) == "another user's file") continue;
        fs::remove_all(dir);
        fs::create_directory(dir);
        putFile(file, kProfile);
        c.plant();
        handToNobody();
        bool hadElsewhere = fs::exists(elsewhere);
        Outcome out = inChild([](std::string &m) { return writeAndSay(m); }, 1.0, true);
        EXPECT_EQ(out.code, c.refused ? 0 : 1) << out.message;
        EXPECT_LT(out.seconds, 1.0);
        EXPECT_EQ(kindOf(lock), c.kind);
        EXPECT_EQ(fileBytes(file), c.refused ? kProfile : std::string(kProfile) + "TXT=notepad\n");
        if (c.refused) {
            EXPECT_NE(out.message.find(lock), std::string::npos) << out.message;
        }
        // Nothing is made where a link points, nothing written into it.
        EXPECT_EQ(fs::exists(elsewhere), hadElsewhere);
        if (hadElsewhere) {
            EXPECT_EQ(fileBytes(elsewhere), "mine\n");
        }
        if (!c.refused) {
            struct stat st;
            ASSERT_EQ(stat(lock.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }
}

// ------------------------------------------------------------ the temporary copy

TEST_F(ProfileHostile, APlantedTemporaryDoesNotBlockAndADeadWritersIsCleared) {
    putFile(file, kProfile);
    // Where writers once made their copy: planted, and not removable.
    fs::create_directories(dir + "/.win.ini.new/inside");
    // A copy a killed writer left, and files that only look like one.
    putFile(dir + "/.win.ini.tmp-Ab12Cd", "dead\n");
    putFile(dir + "/.win.ini.tmp-notmine", "kept\n");
    putFile(dir + "/.win.ini.backup", "kept\n");
    putFile(dir + "/.win.ini.tmp-Zz99Zz", "someone else's\n");
    handToNobody();
    if (geteuid() == 0) {
        ASSERT_EQ(chown((dir + "/.win.ini.tmp-Ab12Cd").c_str(), kNobody, kNobody), 0);
    }

    Outcome out = inChild([](std::string &m) { return writeAndSay(m); }, 1.0, true);
    EXPECT_EQ(out.code, 1) << out.message;
    EXPECT_EQ(fileBytes(file), std::string(kProfile) + "TXT=notepad\n");
    EXPECT_TRUE(fs::is_directory(dir + "/.win.ini.new/inside"));
    EXPECT_FALSE(fs::exists(dir + "/.win.ini.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(dir + "/.win.ini.tmp-notmine"));
    EXPECT_TRUE(fs::exists(dir + "/.win.ini.backup"));
    EXPECT_EQ(fs::exists(dir + "/.win.ini.tmp-Zz99Zz"), geteuid() == 0);
    // The copies themselves have names no one can guess, and none stays.
    int copies = 0;
    for (const auto &entry : fs::directory_iterator(dir))
        copies += entry.path().filename().string().rfind(".win.ini.tmp-", 0) == 0;
    EXPECT_EQ(copies, geteuid() == 0 ? 2 : 1);
}

// ------------------------------------------------------------ memory

// With the address space capped just above what the process already has,
// a read holds only a piece of the file and the line it is in: a profile
// of many lines reads as it is, one whose key's line is as long as the
// file cannot be read into memory and gives the default; a write, which
// needs the whole text, fails; and the process lives on.
TEST_F(ProfileHostile, NoMemoryForTheFileGivesDefaultsAndFailsWritesWithoutEndingTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address space limit";
#else
    std::string lines = "[forkopen]\n";
    while (lines.size() < size_t(profile::kMaxProfileSize) - 64) lines += "k" + std::to_string(lines.size()) + "=\n";
    lines += "DOC=notepad\n";
    std::string longLine = "[forkopen]\nDOC=notepad" + std::string(size_t(profile::kMaxProfileSize) - 64, ' ') + "x\n";
    for (const std::string *text : {&lines, &longLine}) {
        SCOPED_TRACE(text == &lines ? "many lines" : "one long line");
        putFile(file, *text);
        const char *expected = text == &lines ? "notepad" : "(default)";
        Outcome out = inChild(
            [expected](std::string &message) {
                std::ifstream status("/proc/self/status");
                rlim_t size = 0;
                for (std::string line; std::getline(status, line);)
                    if (line.rfind("VmSize:", 0) == 0) size = std::stoul(line.substr(7)) * 1024;
                rlimit cap{size + (2 << 20), size + (2 << 20)};
                if (size == 0 || setrlimit(RLIMIT_AS, &cap) != 0) return 4;
                char value[32];
                GetProfileString("forkopen", "DOC", "(default)", value, sizeof value);
                if (std::string(value) != expected) return 3;
                if (WriteProfileString("forkopen", "TXT", "notepad")) return 2;
                profile::write("forkopen", "TXT", "notepad", message);
                return 0;
            },
            10);
        EXPECT_EQ(out.code, 0) << "106: the program was aborted";
        EXPECT_EQ(out.message, "out of memory");
        EXPECT_EQ(fileBytes(file), *text);
    }
#endif
}

}  // namespace
