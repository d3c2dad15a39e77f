// The chooser on a compositor that tells it hostile numbers: each run is
// the real forkopen on the fake compositor, which must end with a message
// or carry on (the compositor's close ends it with 0) within bounded time
// and memory.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "support/fake_compositor.h"

namespace {

namespace fs = std::filesystem;
using fake::FakeCompositor;
using fake::Setup;
using fake::Surface;

uint32_t millis() {
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// More than the chooser ever needs, also under the sanitizers; far less
// than what the unbounded scale took (1.86 GB at scale 100).
constexpr long kMaxRssKb = 400 * 1024;

// forkopen on the fake compositor, opening LETTER.DOC whose programs are
// the recorders alpha (and beta when asked for).
class Chooser {
public:
    explicit Chooser(Setup setup, const char *programs = "alpha") : fc_(std::move(setup)) {
        const char *build = getenv("FORKOPEN_BUILD");
        binary_ = std::string(build ? build : ".") + "/forkopen";
        dir_ = fs::path(build ? build : fs::temp_directory_path().c_str()) /
               ("hostile-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "home");
        fs::permissions(dir_, fs::perms::owner_all);
        for (const char *name : {"alpha", "beta"}) {
            std::ofstream(dir_ / "bin" / name)
                << "#!/bin/sh\necho \"$@\" >>" << (dir_ / name).string() << ".args\n";
            fs::permissions(dir_ / "bin" / name, fs::perms::owner_all);
        }
        std::ofstream(dir_ / "win.ini") << "[forkopen]\nDOC=" << programs << "\n";
        fc_.listen(dir_.string(), "fake-0");
        fc_.start();
        start();
    }
    ~Chooser() {
        if (!ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    FakeCompositor &fc() { return fc_; }
    fs::path dir() const { return dir_; }

    // Waits up to ms for the chooser to end; true when it did.
    bool ended(int ms) {
        uint32_t deadline = millis() + (uint32_t)ms;
        while (!ended_) {
            rusage ru{};
            pid_t got = wait4(pid_, &status_, WNOHANG, &ru);
            if (got == pid_) {
                ended_ = true;
                maxRssKb_ = ru.ru_maxrss;
                break;
            }
            if ((int32_t)(millis() - deadline) >= 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    int exitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_); }
    long maxRssKb() const { return maxRssKb_; }
    std::string errors() const {
        std::ifstream in(dir_ / "stderr");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Waits for the chooser's first picture on its window.
    Surface *shown(int ms = 10000) {
        Surface *main = nullptr;
        fc_.waitFor(
            [&](FakeCompositor &c) {
                auto t = c.toplevels();
                main = !t.empty() && t[0]->commits > 0 ? t[0] : nullptr;
                return main != nullptr;
            },
            ms);
        return main;
    }

    // The compositor closes the window: a chooser that carried on ends
    // with 0.
    void closeAndExpectEnd() {
        fc_.with([](FakeCompositor &c) {
            if (auto t = c.toplevels(); !t.empty()) c.close(*t[0]);
            return 0;
        });
        ASSERT_TRUE(ended(10000)) << "the chooser did not end on the compositor's close";
        EXPECT_EQ(exitCode(), 0) << errors();
        EXPECT_LT(maxRssKb(), kMaxRssKb);
    }

private:
    void start() {
        pid_ = fork();
        if (pid_ == 0) {
            std::string home = (dir_ / "home").string();
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
            setenv("WAYLAND_DISPLAY", "fake-0", 1);
            setenv("WININI", (dir_ / "win.ini").c_str(), 1);
            setenv("PATH", ((dir_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("XDG_ACTIVATION_TOKEN");
            unsetenv("DESKTOP_STARTUP_ID");
            FILE *err = freopen((dir_ / "stderr").c_str(), "w", stderr);
            (void)err;
            execl(binary_.c_str(), "forkopen", "D:\\DOCS\\LETTER.DOC", (char *)nullptr);
            _exit(127);
        }
        ASSERT_GT(pid_, 0);
    }

    FakeCompositor fc_;
    std::string binary_;
    fs::path dir_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    long maxRssKb_ = 0;
};

bool waitForFile(const fs::path &file, int ms) {
    for (uint32_t deadline = millis() + (uint32_t)ms; !fs::exists(file);) {
        if ((int32_t)(millis() - deadline) >= 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A keymap of n bytes with no zero byte in them.
std::string noZero(size_t n) { return std::string(n, 'x'); }

struct HostileSetup {
    const char *name;
    Setup setup;
    const char *message;  // what standard error must say, or null
};

Setup with(auto change) {
    Setup s;
    change(s);
    return s;
}

class HostileSetupTest : public testing::TestWithParam<HostileSetup> {};

// Each hostile value at the start: the chooser shows its window, says
// what it refused, and carries on.
TEST_P(HostileSetupTest, CarriesOn) {
    Chooser chooser(GetParam().setup);
    ASSERT_NE(chooser.shown(), nullptr) << "no picture: " << chooser.errors();
    // A key makes sure the keymap has been taken.
    chooser.fc().with([](FakeCompositor &c) {
        c.key(KEY_DOWN, true);
        c.key(KEY_DOWN, false);
        return 0;
    });
    chooser.closeAndExpectEnd();
    if (GetParam().message) {
        EXPECT_NE(chooser.errors().find(GetParam().message), std::string::npos) << chooser.errors();
    }
}

Setup output(int32_t modeW, int32_t modeH, int32_t scale, int32_t logicalW = 0, int32_t logicalH = 0) {
    return with([&](fake::Setup &s) { s.outputs = {{modeW, modeH, scale, 0, logicalW, logicalH}}; });
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostileSetupTest,
    testing::Values(
        // Said to be 1 MiB over a file of one page, with no zero byte:
        // mapped at the stated size, the read past the file was SIGBUS.
        HostileSetup{"KeymapLargerThanItsFile",
                     with([](fake::Setup &s) { s.keymap = noZero(4096), s.keymapSize = 1 << 20; }),
                     "keymap is said to be 1048576 bytes long, but its file holds 4096"},
        // Exactly its file's size and no zero byte: read as a string, it
        // ran off the end.
        HostileSetup{"KeymapWithoutZeroByte", with([](fake::Setup &s) { s.keymap = noZero(8192); }),
                     nullptr},
        HostileSetup{"KeymapOfFourGigabytes",
                     with([](fake::Setup &s) { s.keymap = noZero(64), s.keymapSize = UINT32_MAX; }),
                     "keymap is said to be 4294967295 bytes long"},
        HostileSetup{"KeymapInAPipe",
                     with([](fake::Setup &s) { s.keymap = noZero(64), s.keymapInPipe = true; }),
                     "keymap is not in a file"},
        HostileSetup{"KeymapOfZeroBytes", with([](fake::Setup &s) { s.keymap = std::string(4096, '\0'); }),
                     "keymap is empty"},
        // Scale 100 took 1.86 GB; the largest scale overflowed.
        HostileSetup{"ScaleOfAHundred", output(1920, 1080, 100), nullptr},
        HostileSetup{"LargestScale", output(1920, 1080, INT32_MAX), nullptr},
        HostileSetup{"LargestMode", output(INT32_MAX, INT32_MAX, 1), nullptr},
        HostileSetup{"LargestLogicalSize", output(1920, 1080, 2, INT32_MAX, INT32_MAX), nullptr}),
    [](const testing::TestParamInfo<HostileSetup> &info) { return std::string(info.param.name); });

// Repeats faster than a thousand a second used to come without pause: the
// release and Escape were never read, and the chooser spun until killed.
struct RepeatCase {
    const char *name;
    int32_t rate, delay;
};

class FastRepeatTest : public testing::TestWithParam<RepeatCase> {};

TEST_P(FastRepeatTest, LeavesRoomForTheReleaseAndEscape) {
    Chooser chooser(with([](fake::Setup &s) {
                        s.repeatRate = GetParam().rate, s.repeatDelay = GetParam().delay;
                    }),
                    "alpha beta");
    Surface *main = chooser.shown();
    ASSERT_NE(main, nullptr) << chooser.errors();
    int before = chooser.fc().with([&](FakeCompositor &c) {
        c.key(KEY_DOWN, true);
        return main->commits;
    });
    // The key repeats: the focus moves from button to button.
    ASSERT_TRUE(chooser.fc().waitFor([&](FakeCompositor &) { return main->commits > before + 20; },
                                     10000))
        << "the held key does not repeat";
    uint32_t sent = chooser.fc().with([](FakeCompositor &c) {
        c.key(KEY_DOWN, false);
        c.key(KEY_ESC, true);
        c.key(KEY_ESC, false);
        return millis();
    });
    ASSERT_TRUE(chooser.ended(3000)) << "the release and Escape were not handled";
    EXPECT_EQ(chooser.exitCode(), 0) << chooser.errors();
    EXPECT_LT(millis() - sent, 3000u);
    EXPECT_FALSE(fs::exists(chooser.dir() / "alpha.args"));
    EXPECT_FALSE(fs::exists(chooser.dir() / "beta.args"));
}

INSTANTIATE_TEST_SUITE_P(Rates, FastRepeatTest,
                         testing::Values(RepeatCase{"TwoThousand", 2000, 1},
                                         RepeatCase{"Largest", INT32_MAX, 0}),
                         [](const testing::TestParamInfo<RepeatCase> &info) {
                             return std::string(info.param.name);
                         });

// A compositor that never lets a buffer go: the window holds a few, a
// picture that finds them all held is not made, and the window is drawn
// again once a buffer is free.  Each press moves the focus: without the
// bound, each one showed a buffer of its own, a hundred in all.
TEST(HostileCompositor, BuffersNeverReleased) {
    Chooser chooser(with([](fake::Setup &s) { s.holdBuffers = true; }), "alpha beta");
    Surface *main = chooser.shown();
    ASSERT_NE(main, nullptr) << chooser.errors();
    for (int i = 0; i < 100; i++) {
        int before = chooser.fc().with([&](FakeCompositor &c) {
            c.key(i % 2 ? KEY_UP : KEY_DOWN, true);
            c.key(i % 2 ? KEY_UP : KEY_DOWN, false);
            return main->commits;
        });
        // A picture comes at once after a press, or not at all.
        if (!chooser.fc().waitFor([&](FakeCompositor &) { return main->commits > before; }, 1000))
            break;
    }
    int commits = chooser.fc().with([&](FakeCompositor &c) {
        EXPECT_LE(main->buffersMade, 4);
        c.releaseBuffers();
        return main->commits;
    });
    EXPECT_TRUE(chooser.fc().waitFor([&](FakeCompositor &) { return main->commits > commits; }, 5000))
        << "no picture after the buffers were let go";
    chooser.closeAndExpectEnd();
}

// The first picture is drawn in a buffer of the compositor's and shown
// from it without a copy; held by the compositor, that buffer is never
// drawn in again: the focus moving makes the pictures after it elsewhere.
TEST(HostileCompositor, AShownBufferIsNeverDrawnInAgain) {
    Chooser chooser(with([](fake::Setup &s) { s.holdBuffers = true; }), "alpha beta");
    Surface *main = chooser.shown();
    ASSERT_NE(main, nullptr) << chooser.errors();
    for (int key : {KEY_DOWN, KEY_UP, KEY_DOWN}) {
        int before = chooser.fc().with([&](FakeCompositor &c) {
            c.key(key, true);
            c.key(key, false);
            return main->commits;
        });
        ASSERT_TRUE(chooser.fc().waitFor([&](FakeCompositor &) { return main->commits > before; }, 5000));
    }
    auto [first, now, made] = chooser.fc().with([&](FakeCompositor &c) {
        return std::tuple(main->firstPicture, c.pixelsOf(main->firstBuffer), main->buffersMade);
    });
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(now, first) << "the first buffer was drawn in after it was shown";
    EXPECT_GE(made, 2);
    chooser.closeAndExpectEnd();
}

// The seat goes while a key is held: its keyboard goes with it, and the
// key no longer repeats.
TEST(HostileCompositor, SeatRemovedWhileAKeyRepeats) {
    Chooser chooser(with([](fake::Setup &s) { s.repeatRate = 200, s.repeatDelay = 0; }), "alpha beta");
    Surface *main = chooser.shown();
    ASSERT_NE(main, nullptr) << chooser.errors();
    chooser.fc().with([](FakeCompositor &c) {
        c.key(KEY_DOWN, true);
        return 0;
    });
    int before = chooser.fc().with([&](FakeCompositor &) { return main->commits; });
    ASSERT_TRUE(chooser.fc().waitFor([&](FakeCompositor &) { return main->commits > before + 5; }, 10000));
    chooser.fc().with([](FakeCompositor &c) {
        c.removeSeat();
        return 0;
    });
    ASSERT_TRUE(chooser.fc().waitFor([](FakeCompositor &c) { return c.keyboardsReleased > 0; }, 5000))
        << "the keyboard of the removed seat was kept";
    // The moment the repeats would go on: 200 a second, for a quarter of
    // a second, against at most the one that was on its way.
    int after = chooser.fc().with([&](FakeCompositor &) { return main->commits; });
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_LE(chooser.fc().with([&](FakeCompositor &) { return main->commits; }), after + 1);
    chooser.closeAndExpectEnd();
}

TEST(HostileCompositor, OutputRemoved) {
    Chooser chooser(fake::Setup{});
    ASSERT_NE(chooser.shown(), nullptr) << chooser.errors();
    chooser.fc().with([](FakeCompositor &c) {
        c.removeOutputs();
        return 0;
    });
    chooser.closeAndExpectEnd();
}

// The pointer said to enter a surface that is none of the chooser's
// windows (its cursor's): a click there must not reach the window it was
// on before.  The same click on the window itself starts alpha.
struct PointerCase {
    const char *name;
    bool onCursor;
    bool starts;
};

class PointerEnterTest : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerEnterTest, ClickGoesOnlyToOurSurface) {
    Chooser chooser(fake::Setup{});
    Surface *main = chooser.shown();
    ASSERT_NE(main, nullptr) << chooser.errors();
    wl_resource *surface = chooser.fc().with([&](FakeCompositor &c) {
        c.pointerEnter(main->resource, 5, 5);
        return main->resource;
    });
    if (GetParam().onCursor) {
        ASSERT_TRUE(chooser.fc().waitFor([](FakeCompositor &c) { return c.cursorSurface != nullptr; },
                                         5000))
            << "the chooser set no cursor";
        surface = chooser.fc().with([](FakeCompositor &c) { return c.cursorSurface; });
    }
    // The middle of the window is its one button.
    chooser.fc().with([&](FakeCompositor &c) {
        c.pointerEnter(surface, main->width / 2, main->height / 2);
        c.pointerButton(BTN_LEFT, true);
        c.pointerButton(BTN_LEFT, false);
        return 0;
    });
    if (GetParam().starts) {
        ASSERT_TRUE(chooser.ended(10000));
        // The recorder writes once it runs, which may be after the chooser ended.
        EXPECT_TRUE(waitForFile(chooser.dir() / "alpha.args", 10000));
    } else {
        chooser.closeAndExpectEnd();
        EXPECT_FALSE(waitForFile(chooser.dir() / "alpha.args", 1000));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerEnterTest,
                         testing::Values(PointerCase{"OnTheWindow", false, true},
                                         PointerCase{"OnAnotherSurface", true, false}),
                         [](const testing::TestParamInfo<PointerCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
