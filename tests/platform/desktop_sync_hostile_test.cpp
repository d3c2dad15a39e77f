// The desktop sync against a hostile or unlucky tree, run as the real
// winopen: FIFOs, huge files and link loops where it reads, names that are
// no MIME types, a record that names a foreign file, no HOME; and kills at
// random instants, each followed by a run to the end that must leave the
// claims and the user's lines right.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <iostream>
#include <random>
#include <thread>

#include "platform/desktop_tree.h"
#include "recorder.h"

namespace {

using namespace desktop_tree;
using Clock = std::chrono::steady_clock;

struct Outcome {
    int code = -1;        // the exit code; -1 when it was stopped or killed
    std::string errors;   // standard error
    double seconds = 0;
    long peakKb = 0;      // the child's peak resident memory
    bool killed = false;  // ended by the kill, not by itself
};

// Runs the built winopen in the folder cwd with the environment changed as
// given (a null value unsets), standard error captured.  It is stopped
// after limit; with killAfter it is sent SIGKILL at that instant instead.
Outcome runWinopen(const std::vector<std::string> &args, const std::string &cwd,
               const std::vector<std::pair<const char *, const char *>> &env = {},
               std::optional<std::chrono::microseconds> killAfter = std::nullopt,
               std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::string binary = std::string(getenv("FORKOPEN_BUILD")) + "/winopen";
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) std::abort();
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        if (chdir(cwd.c_str()) != 0) _exit(127);
        for (auto [name, value] : env) value ? setenv(name, value, 1) : unsetenv(name);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char *> argv{binary.data()};
        std::vector<std::string> copies = args;
        for (std::string &a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Outcome r;
    auto deadline = start + limit;
    bool kill = killAfter.has_value();
    auto killAt = start + killAfter.value_or(std::chrono::microseconds(0));
    for (;;) {
        auto until = kill && killAt < deadline ? killAt : deadline;
        int wait = int(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
        pollfd p{pipeFds[0], POLLIN, 0};
        int n = poll(&p, 1, kill ? std::min(wait, 1) : wait);
        if (n > 0) {
            char buffer[4096];
            ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            r.errors.append(buffer, size_t(got));
            continue;
        }
        if (kill && Clock::now() >= killAt) {
            ::kill(pid, SIGKILL);
            kill = false;
            continue;
        }
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            r.errors += "[stopped after the limit]";
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peakKb = usage.ru_maxrss;
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class HostileTreeTest : public DesktopSyncTest {
protected:
    void SetUp() override {
        if (!getenv("FORKOPEN_BUILD")) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
        DesktopSyncTest::SetUp();
        fs::create_directories(cwd);
    }
    // Where the runs start: nothing may ever be written here.
    std::string cwd = temp.path + "/cwd";
};

void fifo(const std::string &path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

TEST_F(HostileTreeTest, EveryHostileFileIsRefusedInBoundedTimeAndMemoryWithAMessage) {
    std::string record = root + "/home/forkopen/desktop-claims.list";
    std::string foreign = root + "/other.conf";
    struct Case {
        const char *name;
        std::function<void()> plant;
        std::vector<std::string> args;
        int code;
        const char *message;  // a part of what standard error must say
        std::vector<std::pair<const char *, const char *>> env = {};
    } cases[] = {
        {"FIFO at the user's mimeapps.list", [&] { fifo(userList()); }, {"--sync"}, 1, "is a FIFO, not a regular file"},
        {"FIFO at a system mimeapps.list", [&] { fifo(root + "/etc/mimeapps.list"); }, {"--sync"}, 1, "is a FIFO"},
        {"FIFO at the record", [&] { fifo(record); }, {"--sync"}, 1, "desktop-claims.list: it is a FIFO"},
        {"FIFO at the record, on release", [&] { fifo(record); }, {"--release"}, 1, "is a FIFO"},
        {"FIFO at the record, when opening", [&] {
             fifo(record);
             putFile(temp.path + "/README", "words\n");
         }, {temp.path + "/README"}, 1, "is a FIFO"},
        {"FIFO at globs2", [&] { fifo(root + "/sys/mime/globs2"); }, {"--sync"}, 1, "globs2: it is a FIFO"},
        {"FIFO at subclasses", [&] { fifo(root + "/sys/mime/subclasses"); }, {"--sync"}, 1, "subclasses: it is a FIFO"},
        {"FIFO at aliases", [&] { fifo(root + "/sys/mime/aliases"); }, {"--sync"}, 1, "aliases: it is a FIFO"},
        {"FIFO at mimeinfo.cache", [&] { fifo(apps("mimeinfo.cache")); }, {"--sync"}, 1, "mimeinfo.cache: it is a FIFO"},
        {"FIFO among the MIME packages", [&] { fifo(root + "/home/mime/packages/planted.xml"); }, {"--sync"}, 1,
         "planted.xml is not a regular file"},
        {"a 200 MB mimeapps.list", [&] {
             putFile(userList(), "");
             ASSERT_EQ(truncate(userList().c_str(), 200 << 20), 0);
         }, {"--sync"}, 1, "larger than 4 MiB"},
        {"a link loop at mimeapps.list", [&] {
             fs::remove(userList());
             fs::create_symlink(userList(), userList());
         }, {"--sync"}, 1, "symbolic links"},
        {"HOME unset", [] {}, {"--sync"}, 1, "HOME is not set",
         {{"HOME", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"XDG_DATA_HOME", nullptr}, {"WININI", nullptr}}},
        // Names that are no MIME types are skipped where they are read,
        // so the sync goes on without them.
        {"a type with = and ; in globs2", [&] {
             putFile(root + "/sys/mime/globs2", std::string(kGlobs) + "90:text/plain=evil.desktop;x:*.doc\n");
         }, {"--sync"}, 0, "claimed application/msword"},
        {"a type with ] in globs2", [&] {
             putFile(root + "/sys/mime/globs2", std::string(kGlobs) + "90:text/x]odd:*.abc\n");
         }, {"--sync"}, 0, "claimed application/x-forkopen-abc"},
        {"a record naming a foreign file", [&] {
             putFile(foreign, "[core]\n");
             putFile(record, "[Created groups]\n" + foreign + "|core=true\n");
         }, {"--sync"}, 0, "claimed application/msword"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A tree of the case's own.
        root = temp.path + "/" + std::to_string(&c - cases);
        cwd = root + "/cwd";
        record = root + "/home/forkopen/desktop-claims.list";
        foreign = root + "/other.conf";
        build();
        fs::create_directories(cwd);
        extensions("DOC=forkopen.exe ^.DOC\nABC=forkopen.exe ^.ABC\n");
        c.plant();
        Outcome r = runWinopen(c.args, cwd, c.env);
        EXPECT_EQ(r.code, c.code) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_LT(r.seconds, 5) << r.errors;
        EXPECT_LT(r.peakKb, 64 * 1024) << r.errors;
        EXPECT_TRUE(fs::is_empty(cwd)) << "written in the current folder";
        std::error_code e;
        std::string written = fs::is_regular_file(userList(), e) && fs::file_size(userList(), e) < (1 << 20)
                                  ? fileBytes(userList()) : "";
        std::string claims = fs::is_regular_file(record, e) ? fileBytes(record) : "";
        for (const char *bad : {"evil", "x]odd"}) {
            EXPECT_EQ(written.find(bad), std::string::npos) << written;
            EXPECT_EQ(claims.find(bad), std::string::npos) << claims;
        }
        if (fs::exists(foreign)) {
            EXPECT_EQ(fileBytes(foreign), "[core]\n");
        }
        // A sync that went ahead leaves a record every later run accepts,
        // and a release that gives the user's file back.
        if (c.code == 0) {
            EXPECT_EQ(runWinopen({"--sync"}, cwd).code, 0);
            Outcome back = runWinopen({"--release"}, cwd);
            EXPECT_EQ(back.code, 0) << back.errors;
            EXPECT_EQ(fileBytes(userList()), kUserList);
            if (fs::exists(foreign)) {
                EXPECT_EQ(fileBytes(foreign), "[core]\n");
            }
        }
    }
}

// A sync held up by another waits its turn, and of any number of syncs
// started meanwhile only that one waits: the others give way to it at once,
// since it reads everything afresh when its turn comes.  (Five changes in a
// row once left six syncs queued behind a hung one.)
TEST_F(HostileTreeTest, OneSyncWaitsAndTheOthersGiveWayToIt) {
    extensions("DOC=forkopen.exe ^.DOC\n");
    std::string dir = root + "/home/forkopen";
    fs::create_directories(dir);
    int running = open((dir + "/sync.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(running, LOCK_EX), 0);
    Outcome waiting;
    std::thread first([&] { waiting = runWinopen({"--sync"}, cwd); });
    // The first takes its place in the queue: the folder's lock.
    int queue = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (flock(queue, LOCK_EX | LOCK_NB) == 0 && Clock::now() < deadline) {
        flock(queue, LOCK_UN);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 3; i++) {
        Outcome later = runWinopen({"--sync"}, cwd);
        EXPECT_EQ(later.code, 0) << later.errors;
        EXPECT_NE(later.errors.find("another desktop sync is waiting to run"), std::string::npos) << later.errors;
        EXPECT_LT(later.seconds, 2);
    }
    EXPECT_EQ(fileBytes(userList()), kUserList) << "a sync ran while another held the lock";
    flock(running, LOCK_UN);
    first.join();
    EXPECT_EQ(waiting.code, 0) << waiting.errors;
    EXPECT_EQ(list().value("Default Applications", "application/msword"), "winopen.desktop;");
    close(queue);
    close(running);
}

// GLib writes mimeapps.list without any lock: a "gio mime" choice made
// while a sync runs must never leave a claimed type without a default, nor
// the opener behind after the release.
TEST_F(HostileTreeTest, AGioWriteRacingASyncLeavesTheClaimsWhole) {
    if (system("command -v gio >/dev/null") != 0) GTEST_SKIP() << "gio is not installed";
    // GLib takes a handler only when its program is there.
    recorder::Directory programs;
    programs.addRecorder("writer");
    extensions("DOC=forkopen.exe ^.DOC\nTXT=forkopen.exe ^.TXT\n");
    std::string record = root + "/home/forkopen/desktop-claims.list";
    for (int round = 0; round < 40; round++) {
        std::thread sync([&] { runWinopen({round % 2 ? "--release" : "--sync"}, cwd); });
        int chose = system("gio mime application/msword writer.desktop >/dev/null 2>&1");
        sync.join();
        ASSERT_EQ(chose, 0);
        Outcome after = runWinopen({"--sync"}, cwd);
        ASSERT_EQ(after.code, 0) << after.errors;
        KeyFile claims(fileBytes(record)), now = list();
        for (const std::string &type : claims.groups()) {
            if (!claims.value(type, "DefaultFile")) continue;
            EXPECT_FALSE(claims.value(type, "State")) << "round " << round << ": " << type;
            EXPECT_TRUE(now.value("Default Applications", type)) << "round " << round << ": " << type << " has no default";
        }
    }
    ASSERT_EQ(runWinopen({"--release"}, cwd).code, 0);
    EXPECT_EQ(fileBytes(userList()).find("winopen.desktop"), std::string::npos) << fileBytes(userList());
    EXPECT_EQ(list().value("Default Applications", "text/plain"), "editor.desktop");
}

// Every claimed type's two lines give the opener first; every other type of
// the fixture has its lines as the user wrote them.
void expectClaims(const std::vector<std::string> &claimed, const KeyFile &list) {
    const char *types[] = {"application/msword", "text/plain", "application/gzip"};
    for (const char *type : types) {
        auto def = list.value("Default Applications", type), added = list.value("Added Associations", type);
        if (std::find(claimed.begin(), claimed.end(), type) != claimed.end()) {
            EXPECT_EQ(def.value_or("").rfind("winopen.desktop;", 0), 0u) << type << ": " << list.text();
            EXPECT_EQ(added.value_or("").rfind("winopen.desktop;", 0), 0u) << type << ": " << list.text();
        } else {
            KeyFile before(kUserList);
            EXPECT_EQ(def, before.value("Default Applications", type)) << type << ": " << list.text();
            EXPECT_EQ(added, before.value("Added Associations", type)) << type << ": " << list.text();
        }
    }
}

TEST_F(HostileTreeTest, AKillAtAnyInstantIsRepairedByTheNextRun) {
    struct Choice {
        const char *extensions;
        std::vector<std::string> types;
    } choices[] = {
        {"DOC=forkopen.exe ^.DOC\n", {"application/msword"}},
        {"TXT=forkopen.exe ^.TXT\nGZ=forkopen.exe ^.GZ\n", {"text/plain", "application/gzip"}},
        {"DOC=forkopen.exe ^.DOC\nTXT=forkopen.exe ^.TXT\nGZ=forkopen.exe ^.GZ\n",
         {"application/msword", "text/plain", "application/gzip"}},
    };
    // How long a run takes here (the middle of several), so that the kills
    // fall all over one.
    std::vector<double> took;
    for (int i = 0; i < 7; i++) {
        extensions(choices[i % 3].extensions);
        Outcome whole = runWinopen({i % 2 ? "--release" : "--sync"}, cwd);
        ASSERT_EQ(whole.code, 0) << whole.errors;
        took.push_back(whole.seconds);
    }
    ASSERT_EQ(runWinopen({"--release"}, cwd).code, 0);
    ASSERT_EQ(fileBytes(userList()), kUserList);
    std::sort(took.begin(), took.end());
    auto span = std::chrono::microseconds(long(took[took.size() / 2] * 1.2e6));

    std::mt19937 random(25);
    int syncs = 0, releases = 0, killedMidway = 0, repaired = 0;
    // Each round changes something (another choice, or a release of what
    // is claimed), so that every killed run had work to do.
    int last = -1;
    for (int round = 0; round < 400; round++) {
        bool release = last >= 0 && random() % 3 == 0;
        int next = int(random() % 2);
        if (last >= 0 && next >= last) next++;
        if (last < 0) next = int(random() % 3);
        const Choice &c = choices[release ? 0 : next];
        last = release ? -1 : next;
        if (!release) extensions(c.extensions);
        std::vector<std::string> args{release ? "--release" : "--sync"};
        Outcome killed = runWinopen(args, cwd, {}, std::chrono::microseconds(random() % span.count()));
        killedMidway += killed.killed;
        Outcome after = runWinopen(args, cwd);
        ASSERT_EQ(after.code, 0) << after.errors;
        repaired += killed.killed && !after.errors.empty();
        (release ? releases : syncs)++;
        if (release) {
            ASSERT_EQ(fileBytes(userList()), kUserList) << "round " << round;
            EXPECT_FALSE(fs::exists(root + "/home/forkopen/desktop-claims.list")) << "round " << round;
        } else {
            expectClaims(c.types, list());
            // The record is settled: nothing is under way any more.
            EXPECT_EQ(fileBytes(root + "/home/forkopen/desktop-claims.list").find("State="), std::string::npos);
        }
        if (HasFailure()) FAIL() << "round " << round << ":\n" << after.errors;
    }
    ASSERT_EQ(runWinopen({"--release"}, cwd).code, 0);
    EXPECT_EQ(fileBytes(userList()), kUserList);
    std::cout << "kill test: " << syncs << " syncs and " << releases << " releases killed at random instants, "
              << killedMidway << " of them before they ended; the next run changed something after " << repaired
              << " of those; every run ended right\n";
    // The kills must have fallen inside the runs for the test to mean anything.
    EXPECT_GT(killedMidway, 100);
}

}  // namespace
