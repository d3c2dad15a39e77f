// Message storms: a seeded stream of random key presses, clicks, system
// commands and window manager requests against the button menu, the
// Associate dialog, the help window and the boxes they bring up, with a
// random WIN.INI under them.  Each seed is one run of the program; it ends
// with a launch, a close, or when its events are spent and the storm shuts
// the windows one by one.  Whatever comes, the program must not crash or
// hang, its state must stay within its bounds, and the profile may change
// only where the Associate dialog and the display options write.
//
// A failing seed replays alone: --gtest_filter='*Storm*/<seed>'.
#include "scenario.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "core/operations.h"

namespace {

constexpr int kEvents = 2000;
// Far more than closing every box and window one at a time takes.
constexpr int kShutdownSteps = 400;
constexpr unsigned kWatchdogSeconds = 120;

using Rng = std::mt19937;

int roll(Rng &rng, int n) { return int(rng() % unsigned(n)); }
template <class T, size_t N>
const T &oneOf(Rng &rng, const T (&items)[N]) {
    return items[rng() % N];
}

// ------------------------------------------------------------ the profile

const char *const kSuffixes[] = {"doc", "DOC", "txt", "h", "pcx", "bat", "\xC3\xA9", "\xE2\x82\xAC",
                                 "b\\c", "html", "x", ""};
// "rec" is a recorder on PATH; the rest do not exist, so a launch of one
// shows the failure box and leaves the menu for another choice.
const char *const kPrograms[] = {"rec", "nosuch-a", "D:\\WIN\\NOSUCH.EXE", "E:nosuch.pif",
                                 "/nonexistent/prog", "\xC4\x89" "apelo.exe", "wp51-286.pif",
                                 "a-program-name-far-longer-than-any-button-would-like.exe", ".EXE",
                                 "dir\\"};
const char *const kSeparators[] = {" ", "  ", "\t", "\r", " \t "};
const char *const kJunk[] = {"; a comment", "a line without an equals sign", "=no name", "",
                             "  spaced key  =  spaced value  ", "[", "[unclosed", "key before=any"};

std::string programList(Rng &rng) {
    std::string list = roll(rng, 4) == 0 ? oneOf(rng, kSeparators) : "";
    int names = roll(rng, 8) == 0 ? 17 + roll(rng, 4) : roll(rng, 6);
    for (int n = 0; n < names; n++) {
        if (n) list += oneOf(rng, kSeparators);
        list += oneOf(rng, kPrograms);
    }
    return list;
}

std::string randomProfile(Rng &rng) {
    std::vector<std::string> lines;
    if (roll(rng, 6) == 0) lines.push_back("\xEF\xBB\xBF; with a byte order mark");
    lines.push_back("[windows]");
    lines.push_back("load=");
    lines.push_back("[Extensions]");
    lines.push_back("doc=forkopen.exe ^.DOC");
    lines.push_back(oneOf(rng, kJunk));
    lines.push_back(roll(rng, 2) ? "[forkopen]" : "[FORKOPEN]");
    const char *options[] = {"yes", "no", "YES", "Yes please", ""};
    if (roll(rng, 3)) lines.push_back(std::string("DisplayPath=") + oneOf(rng, options));
    if (roll(rng, 3)) lines.push_back(std::string("DisplaySuffix=") + oneOf(rng, options));
    for (int n = roll(rng, 7); n > 0; n--) {
        lines.push_back(std::string(oneOf(rng, kSuffixes)) + "=" + programList(rng));
        if (roll(rng, 5) == 0) lines.push_back(oneOf(rng, kJunk));
    }
    if (roll(rng, 4) == 0) {
        lines.push_back("[forkopen]");
        lines.push_back("doc=a later copy that nothing reads");
    }
    lines.push_back("[other]");
    lines.push_back("kept=as it is");
    std::string nl = roll(rng, 3) == 0 ? "\r\n" : "\n";
    std::string text;
    for (size_t n = 0; n < lines.size(); n++) text += lines[n] + (n + 1 < lines.size() || roll(rng, 4) ? nl : "");
    return text;
}

const char *const kCommandLines[] = {
    "/tmp/docs/LETTER.DOC", "letter.doc", "D:\\DOCS\\LETTER.DOC", "x.h", "ABC", "README.TEXTS",
    "D:\\DOCS\\", "/tmp/\xC3\xA9t\xC3\xA9.\xC3\xA9", "a.\xE2\x82\xAC", "INDEX.HTML", "LETTER.", "",
    "/a/path/that/is/rather/long/and/goes/on/and/on/with/a/base/name/longer/than/the/title/holds.txt"};

// ------------------------------------------------------------ the profile's bounds

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b);
}

std::string folded(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

struct ProfileShape {
    std::vector<std::string> fixed;  // every line the program may not touch, in order
    std::vector<std::string> keys;   // "section/key" of the key lines it may rewrite
};

// The program writes only key lines of [forkopen] and [Extensions]; every
// other line stays, and a key, once there, is never removed.
ProfileShape shapeOf(const std::string &text) {
    ProfileShape shape;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        std::string t = trimmed(line);
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) t = trimmed(line.substr(3));
        if (!t.empty() && t[0] == '[' && t.find(']') != std::string::npos)
            section = folded(trimmed(t.substr(1, t.find(']') - 1)));
        bool key = !t.empty() && t[0] != ';' && t[0] != '[' && t.find('=') != std::string::npos &&
                   !trimmed(t.substr(0, t.find('='))).empty();
        if (key && (section == "forkopen" || section == "extensions")) {
            shape.keys.push_back(section + "/" + folded(trimmed(t.substr(0, t.find('=')))));
            continue;
        }
        shape.fixed.push_back(line);
    }
    return shape;
}

// ------------------------------------------------------------ the storm

struct Figures {
    int events = 0, shutdownSteps = 0, helpOpened = 0, dialogsSeen = 0, boxesSeen = 0, profileWrites = 0;
    std::string ending = "the storm ran out";
};

class Storm {
public:
    Storm(Scenario &s, unsigned seed, const std::string &profile)
        : s_(s), rng_(seed), before_(shapeOf(profile)), lastProfile_(profile) {}

    Figures figures;

    // Called whenever the program waits for input.
    bool step() {
        checkInvariants();
        noteWindows();
        if (figures.events < kEvents) {
            figures.events++;
            inject();
            return true;
        }
        return shutDown();
    }

    void checkInvariants() {
        EXPECT_LE(programCount, MAX_PROGRAMS);
        EXPECT_GE(helpTop, 0);
        EXPECT_LE(helpTop, std::max<int16_t>(helpMaxTop, 0));
        EXPECT_GE(helpMaxTop, 0);
        EXPECT_GE(commandLength, 0);
        for (WORD j = 0; j < programCount && j < MAX_PROGRAMS; j++) {
            ASSERT_NE(buttons[j].program, nullptr);
            EXPECT_TRUE(buttons[j].program >= programText &&
                        buttons[j].program < programText + PROGRAM_TEXT_SIZE);
        }
        std::string text = s_.profile();
        if (text != lastProfile_) figures.profileWrites++;
        lastProfile_ = text;
        ProfileShape now = shapeOf(text);
        ASSERT_EQ(now.fixed, before_.fixed) << "a line outside the program's keys changed";
        for (const std::string &key : before_.keys)
            EXPECT_NE(std::find(now.keys.begin(), now.keys.end(), key), now.keys.end())
                << key << " was removed";
        if (testing::Test::HasFailure()) {
            // One report is enough to find the seed; stop the storm.
            figures.events = kEvents;
        }
    }

private:
    static std::string className(HWND w) {
        user::Window *win = user::find(w);
        return win && win->cls ? win->cls->name : "";
    }

    static std::string windowList() {
        std::string out;
        for (HWND t : user::topLevels()) {
            out += "\n  " + className(t) + " \"" + Scenario::text(t) + "\"";
            out += IsWindowVisible(t) ? " shown" : " hidden";
            out += IsWindowEnabled(t) ? "" : " disabled";
            out += IsIconic(t) ? " iconic" : "";
            out += GetActiveWindow() == t ? " active" : "";
        }
        HWND focus = GetFocus();
        out += "\n  focus: " + className(focus) + " \"" + Scenario::text(focus) + "\"";
        return out;
    }

    void noteWindows() {
        int dialogs = 0;
        for (HWND t : Scenario::shownWindows()) dialogs += Scenario::text(t) == "Associate";
        EXPECT_LE(dialogs, 1) << "a second Associate dialog over the first";
        HWND box = Scenario::topBox();
        if (box == lastBox_) return;
        lastBox_ = box;
        std::string cls = className(box);
        if (cls == "forkopenHelp") figures.helpOpened++;
        else if (Scenario::text(box) == "Associate") figures.dialogsSeen++;
        else if (box && cls != "#menu") figures.boxesSeen++;
    }

    // True while the keys go to the button menu or its system menu, where
    // Enter, Space, Escape, a letter or a click most likely ends the run.
    bool atTheMenu() {
        HWND box = Scenario::topBox();
        return !box || (className(box) == "#menu" && IsWindowEnabled(Scenario::mainWindow()));
    }

    // An event that may end the run is let through now and then only, so
    // that a run lasts long enough to reach the dialogs and the help.
    bool allowEnding() { return !atTheMenu() || roll(rng_, 400) == 0; }

    void trace(const std::string &what) {
        if (getenv("STORM_TRACE")) fprintf(stderr, "%d: %s  [top %s \"%s\" main %s]\n", figures.events, what.c_str(),
                                           className(Scenario::topBox()).c_str(), Scenario::text(Scenario::topBox()).c_str(),
                                           IsWindowEnabled(Scenario::mainWindow()) ? "enabled" : "disabled");
        if (getenv("STORM_TRACE")) fprintf(stderr, "   %s\n", windowList().c_str());
    }

    void key(unsigned vk, unsigned mods = 0, const char *text = nullptr) {
        trace("key " + std::to_string(vk) + " mods " + std::to_string(mods));
        s_.screen.screen->key(vk, mods, text);
    }

    void navigate() {
        static const unsigned keys[] = {VK_UP,   VK_DOWN, VK_LEFT,  VK_RIGHT, VK_HOME,
                                        VK_END,  VK_PRIOR, VK_NEXT, VK_TAB,   VK_BACK,
                                        VK_DELETE, VK_F1, VK_SHIFT};
        key(oneOf(rng_, keys), roll(rng_, 5) == 0 ? unsigned(display::ModShift) : 0u);
    }

    void type() {
        static const char *const texts[] = {"a", "d", "o", "c", "N", "W", "R", " ", ".", "\\", "1",
                                            "\xC3\xA9", "\xE2\x82\xAC", "h", "t", "x"};
        const char *t = oneOf(rng_, texts);
        unsigned vk = (t[0] >= 'a' && t[0] <= 'z') ? unsigned(t[0] - 'a' + 'A')
                      : (t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= '0' && t[0] <= '9') ? unsigned(t[0])
                      : t[0] == ' ' ? VK_SPACE : 0;
        key(vk, 0, t);
    }

    // A command from the system menu of the active window, chosen as a
    // person does: Alt+Space and the item's letter.  The letters of the
    // main window's menu: Restore, Move, Size, miNimize, Close, Display
    // Path and Display Suffix, Associate, aBout, Help.
    void systemCommand() {
        static const unsigned letters[] = {'H', 'A', 'B', 'D', 'D', 'N', 'R', 'M', 'S', 'H', 'A'};
        unsigned letter = oneOf(rng_, letters);
        if (roll(rng_, 200) == 0 && allowEnding()) letter = 'C';
        key(VK_SPACE, display::ModAlt);
        key(letter, 0, nullptr);
    }

    void clickSomewhere() {
        std::vector<HWND> shown = Scenario::shownWindows();
        if (shown.empty()) return;
        HWND w = shown[rng_() % shown.size()];
        RECT r = Scenario::rect(w);
        if (r.right <= r.left || r.bottom <= r.top) return;
        int x = r.left + roll(rng_, r.right - r.left), y = r.top + roll(rng_, r.bottom - r.top);
        if (w == Scenario::mainWindow() && !allowEnding()) return;
        unsigned button = roll(rng_, 8) == 0 ? 3 : 1;
        trace("click " + className(w) + " " + std::to_string(x) + "," + std::to_string(y) + " button " + std::to_string(button));
        s_.screen.screen->click(x, y, button);
    }

    void clickControl() {
        HWND box = Scenario::topBox();
        if (!box) box = Scenario::mainWindow();
        std::vector<HWND> kids = Scenario::children(box);
        if (kids.empty() || (box == Scenario::mainWindow() && !allowEnding())) return;
        HWND kid = kids[rng_() % kids.size()];
        trace("click control " + className(kid) + " \"" + Scenario::text(kid) + "\"");
        s_.click(kid);
    }

    void windowManager() {
        HWND w = Scenario::topBox();
        if (w && className(w) == "forkopenHelp") {
            s_.screen.screen->requestClose(s_.screen.native(w));
        } else if (HWND main = Scenario::mainWindow()) {
            if (IsIconic(main)) s_.screen.screen->deiconify(s_.screen.native(main));
            else if (allowEnding()) s_.screen.screen->requestClose(s_.screen.native(main));
        }
    }

    void inject() {
        int pick = roll(rng_, 100);
        if (pick < 30) return navigate();
        if (pick < 48) return allowEnding() ? type() : navigate();
        if (pick < 53) return allowEnding() ? key(roll(rng_, 2) ? VK_RETURN : VK_SPACE) : navigate();
        if (pick < 57) return allowEnding() ? key(VK_ESCAPE) : navigate();
        if (pick < 61) return key(VK_SPACE, display::ModAlt);
        if (pick < 66) {
            static const unsigned mnemonics[] = {'A', 'C', 'D', 'O', 'S', 'T', 'X', 'N'};
            return atTheMenu() ? navigate() : key(oneOf(rng_, mnemonics), display::ModAlt);
        }
        if (pick < 76) return systemCommand();
        if (pick < 86) return clickSomewhere();
        if (pick < 94) return clickControl();
        if (pick < 97) return windowManager();
        s_.screen.screen->advance(uint32_t(roll(rng_, 1000)));
    }

    // Escape closes a box, a dialog, a menu or a keyboard move; the window
    // manager closes help windows and at last the main window.
    bool shutDown() {
        if (++figures.shutdownSteps > kShutdownSteps) {
            ADD_FAILURE() << "the windows would not close:" << windowList();
            return false;
        }
        HWND box = Scenario::topBox();
        if (box && className(box) == "forkopenHelp") {
            s_.screen.screen->requestClose(s_.screen.native(box));
        } else if (box) {
            key(VK_ESCAPE);
        } else if (HWND main = Scenario::mainWindow()) {
            // A keyboard move of the window ignores the window manager
            // until Enter or Escape ends it.
            if (figures.shutdownSteps % 2) key(VK_ESCAPE);
            else s_.screen.screen->requestClose(s_.screen.native(main));
        } else {
            return false;
        }
        return true;
    }

    Scenario &s_;
    Rng rng_;
    ProfileShape before_;
    std::string lastProfile_;
    HWND lastBox_ = 0;
};

void watchdog(int) {
    static const char text[] = "storm: no answer for two minutes; the program hangs\n";
    (void)!write(2, text, sizeof text - 1);
    _exit(4);
}

class Storm_ : public testing::TestWithParam<unsigned> {};

TEST_P(Storm_, KeepsItsStateAndTheProfile) {
    unsigned seed = GetParam();
    Rng setup(seed * 7919u + 1);
    std::string profile = randomProfile(setup);
    std::string commandLine = oneOf(setup, kCommandLines);
    Scenario s(profile);
    s.recorder("rec");
    Storm storm(s, seed, profile);
    s.screen.screen->idle = [&] { return storm.step(); };

    signal(SIGALRM, watchdog);
    alarm(kWatchdogSeconds);
    testing::internal::CaptureStderr();
    int result = s.run(commandLine.c_str());
    bool startFailed = testing::internal::GetCapturedStderr().find("forkopen: Exec of ") != std::string::npos;
    alarm(0);

    Figures &f = storm.figures;
    if (f.events < kEvents)
        f.ending = Scenario::launches().empty() ? "the program closed (a close, or a launch that failed)" : "it launched the recorder";
    storm.checkInvariants();
    // Non-zero only when a start failed and none succeeded after it.
    EXPECT_EQ(result, startFailed && Scenario::launches().empty() ? 1 : 0);
    std::printf("storm %u: %s after %d events (+%d to shut down); came up: help %d, Associate %d, "
                "other boxes %d; profile writes %d; command line \"%s\"\n",
                seed, f.ending.c_str(), f.events, f.shutdownSteps, f.helpOpened, f.dialogsSeen, f.boxesSeen,
                f.profileWrites, commandLine.c_str());
    RecordProperty("events", f.events);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Storm_, testing::Range(0u, 40u));

}  // namespace
