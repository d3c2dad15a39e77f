// The button menu driven as a person drives it: the keys that move, the
// letters that jump or launch, the messages about a suffix, a failed start.
#include "scenario.h"

namespace {

const char *kThree = "[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE WP51-286.PIF\n";

int focusedSlot() {
    HWND f = GetFocus();
    auto buttons = Scenario::children(Scenario::mainWindow());
    for (size_t i = 0; i < buttons.size(); i++)
        if (buttons[i] == f) return (int)i;
    return -1;
}

struct KeyCase {
    const char *name;
    std::vector<std::pair<unsigned, unsigned>> keys;  // vk, mods
    int focus;                                        // the slot that has it after them
};
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }


class MovingKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MovingKeys, MoveTheFocusWithWrapAround) {
    Scenario s(kThree);
    s.then([&] {
        for (auto [vk, mods] : GetParam().keys) s.key(vk, mods);
    });
    s.then([&] {
        EXPECT_EQ(focusedSlot(), GetParam().focus);
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, MovingKeys,
    ::testing::Values(KeyCase{"TabForward", {{VK_TAB, 0}}, 1},
                      KeyCase{"ShiftTabAlsoForward", {{VK_TAB, display::ModShift}}, 1},
                      KeyCase{"DownWrapsToFirst", {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}}, 0},
                      KeyCase{"UpWrapsToLast", {{VK_UP, 0}}, 2},
                      KeyCase{"LeftAndRight", {{VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_LEFT, 0}}, 1},
                      // W begins two labels: it steps between them.
                      KeyCase{"LetterSteps", {{'W', 0}}, 1},
                      KeyCase{"LetterStepsOn", {{'W', 0}, {'W', 0}}, 2},
                      KeyCase{"LetterWraps", {{'W', 0}, {'W', 0}, {'W', 0}}, 1},
                      KeyCase{"NoLabelWithX", {{'X', 0}}, 0}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

struct LaunchCase {
    const char *name;
    const char *profile;
    std::vector<unsigned> keys;
    const char *program;  // the recorder that must have started
};
void PrintTo(const LaunchCase &c, std::ostream *os) { *os << c.name; }


class LaunchingKeys : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchingKeys, StartTheProgramWithTheWholeName) {
    Scenario s(GetParam().profile);
    for (const char *p : {"notepad", "write", "wp51-286"}) s.recorder(p);
    s.then([&] {
        for (unsigned vk : GetParam().keys) s.key(vk);
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
    EXPECT_EQ(s.started(GetParam().program), (std::vector<std::string>{"D:\\DOCS\\LETTER.DOC"}));
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, LaunchingKeys,
    ::testing::Values(LaunchCase{"OneLabelWithN", kThree, {'N'}, "notepad"},
                      LaunchCase{"EnterOnAnyButton", kThree, {VK_DOWN, VK_DOWN, VK_RETURN}, "wp51-286"},
                      LaunchCase{"SpaceOnTheFirst", kThree, {VK_SPACE}, "notepad"},
                      LaunchCase{"LowerCaseLabel", "[forkopen]\ndoc=notepad write\n", {'N'}, "notepad"},
                      LaunchCase{"OneButtonByItsLetter", "[forkopen]\ndoc=write\n", {'W'}, "write"}),
    [](const ::testing::TestParamInfo<LaunchCase> &info) { return std::string(info.param.name); });

TEST(ButtonMenu, LettersDoNothingWithDisplayPathOn) {
    Scenario s("[forkopen]\nDisplayPath=yes\nDOC=NOTEPAD.EXE WRITE.EXE\n");
    s.recorder("notepad");
    s.recorder("write");
    s.then([&] {
        auto buttons = Scenario::children(Scenario::mainWindow());
        ASSERT_EQ(buttons.size(), 2u);
        // The full name, and no mnemonic.
        EXPECT_EQ(Scenario::text(buttons[1]), "WRITE");
        s.key('W');
        s.key('N');
    });
    s.then([&] {
        EXPECT_EQ(focusedSlot(), 0);
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
    Scenario::nothingStarted();
}

struct LongSuffixCase {
    const char *name;
    const char *profile;
    const char *file;
    unsigned key;
    const char *program;
};
void PrintTo(const LongSuffixCase &c, std::ostream *os) { *os << c.name; }

class LongSuffixes : public ::testing::TestWithParam<LongSuffixCase> {};

// The suffix after the last dot, as the Associate dialog stores it: in
// capitals, whatever its length; a letter picks the program.
TEST_P(LongSuffixes, OfferTheirProgramsAndALetterStartsOne) {
    const LongSuffixCase &c = GetParam();
    Scenario s(c.profile);
    for (const char *p : {"notepad", "write"}) s.recorder(p);
    s.then([&] {
        EXPECT_EQ(Scenario::childTexts(Scenario::mainWindow()), (std::vector<std::string>{"&notepad", "&write"}));
        s.key(c.key);
    });
    EXPECT_EQ(s.run(c.file), 0);
    EXPECT_EQ(s.started(c.program), (std::vector<std::string>{c.file}));
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, LongSuffixes,
    ::testing::Values(
        LongSuffixCase{"Docx", "[forkopen]\nDOC=wp51-286 write\nDOCX= notepad write\n", "/home/me/report.docx", 'W',
                       "write"},
        LongSuffixCase{"Markdown", "[forkopen]\nMARKDOWN= notepad write\n", "page.markdown", 'N', "notepad"},
        LongSuffixCase{"LastDotOnly", "[forkopen]\nTAR.GZ=wp51-286\nGZ=notepad write\n", "/srv/archive.tar.gz", 'W',
                       "write"},
        // The dialog writes É; the profile folds only A to Z.
        LongSuffixCase{"LetterBeyondAToZ", "[forkopen]\nJP\xC3\x89G=notepad write\n", "photo.jp\xC3\xA9g", 'N',
                       "notepad"}),
    [](const ::testing::TestParamInfo<LongSuffixCase> &info) { return std::string(info.param.name); });

TEST(ButtonMenu, IdsOutsideTheSlotsAreIgnored) {
    Scenario s(kThree);
    s.then([&] {
        HWND w = Scenario::mainWindow();
        PostMessage(w, WM_COMMAND, 99, 0);
        PostMessage(w, WM_COMMAND, FIRST_BUTTON_ID + 3, 0);
    });
    s.then([&] {
        EXPECT_TRUE(IsWindow(Scenario::mainWindow()));
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
}

TEST(ButtonMenu, SixteenProgramsOnALowScreenFitIt) {
    std::string list = "[forkopen]\nDOC=";
    for (int i = 0; i < 17; i++) list += "P" + std::to_string(i) + " ";
    Scenario s(list + "\n", 640, 400);
    s.then([&] {
        HWND w = Scenario::mainWindow();
        EXPECT_EQ(Scenario::children(w).size(), 16u);
        RECT r = Scenario::rect(w);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.bottom, 400);
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
}

TEST(ButtonMenu, FocusComesBackToTheLastButton) {
    Scenario s(kThree);
    s.then([&] {
        s.key(VK_DOWN);
        s.key(VK_DOWN);
    });
    s.then([&] {
        HWND w = Scenario::mainWindow();
        SetFocus(0);
        SetFocus(w);
        EXPECT_EQ(focusedSlot(), 2);
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
}

struct MessageCase {
    const char *name;
    std::string profile;
    std::string commandLine;
    const char *text;
};
void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }


class SuffixMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SuffixMessages, ShowTheirTextBeforeTheWindowIsSeen) {
    Scenario s(GetParam().profile);
    s.then([&] {
        HWND box = Scenario::topBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(Scenario::text(box), "Forkopen Error");
        EXPECT_NE(Scenario::boxText(box).find(GetParam().text), std::string::npos) << Scenario::boxText(box);
        EXPECT_FALSE(IsWindowVisible(Scenario::mainWindow()));
        s.key(VK_RETURN);
    });
    s.then([&] {
        EXPECT_TRUE(IsWindowVisible(Scenario::mainWindow()));
        EXPECT_TRUE(Scenario::children(Scenario::mainWindow()).empty());
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(GetParam().commandLine.c_str()), 0);
}

// A profile too large to be read lists DOC all the same: it is not that DOC
// is not listed.
const std::string kHugeProfile = "[forkopen]\nDOC=a b\n;" + std::string(4 << 20, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, SuffixMessages,
    ::testing::Values(
        MessageCase{"NotListed", "[forkopen]\nTXT=a b\n", "LETTER.DOC",
                    "This file's suffix, \"DOC\", is not listed in WIN.INI under [forkopen]! Use Forkopen's "
                    "Associate menu to add it."},
        MessageCase{"NoDotNamesTheDot", "", "ABC",
                    "This file's suffix, \".\", is not listed in WIN.INI under [forkopen]!"},
        // A long name without a dot is still a file, never the intro.
        MessageCase{"NoDotInALongName", "", "abcd",
                    "This file's suffix, \".\", is not listed in WIN.INI under [forkopen]!"},
        MessageCase{"AHiddenFileHasNoSuffix", "[forkopen]\nBASHRC=a b\n", "/home/me/.bashrc",
                    "This file's suffix, \".\", is not listed in WIN.INI under [forkopen]!"},
        MessageCase{"ADirectorysDotStartsNone", "[forkopen]\n2/MAKEFILE=a b\n", "/home/me/v1.2/Makefile",
                    "This file's suffix, \".\", is not listed in WIN.INI under [forkopen]!"},
        // The options share the section; their values are no programs.
        MessageCase{"AnOptionKeyIsNoSuffix", "[forkopen]\nDisplayPath=yes\n", "notes.DisplayPath",
                    "This file's suffix, \"DisplayPath\", is not listed in WIN.INI under [forkopen]!"},
        MessageCase{"OnlySeparators", "[forkopen]\nDOC=\r\r\n", "LETTER.DOC",
                    "No programs for this suffix are listed in WIN.INI's [forkopen] section! Use Forkopen's "
                    "Associate menu to add some."},
        // Each message says what really happened.
        MessageCase{"AProfileTooLargeToRead", kHugeProfile, "LETTER.DOC",
                    "it is larger than the 4 MiB a profile may hold! Forkopen reads no programs from it."},
        MessageCase{"ANameLongerThanAPath", "[forkopen]\nDOC=a b\n",
                    "/home/me/" + std::string(4155, 'n') + ".doc",
                    "This file's name is longer than the 4095 bytes that Forkopen can hand on to a program!"}),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

// A start that fails is told in a box and on standard error; then the
// menu is back, with the focus on the button that failed, and another
// program can be chosen.
TEST(ButtonMenu, AFailedStartLeavesTheMenuForASecondChoice) {
    Scenario s("[forkopen]\nDOC=NOSUCHPROGRAM.EXE WRITE.EXE\n");
    s.recorder("write");
    HCURSOR before = 0;
    const std::string message =
        "Exec of \"NOSUCHPROGRAM.EXE\" failed. Check program name and PATH of \"NOSUCHPROGRAM.EXE\".";
    testing::internal::CaptureStderr();
    s.then([&] {
        before = SetCursor(LoadCursor(0, IDC_ARROW));
        SetCursor(before);
        s.key(VK_RETURN);
    });
    s.then([&] {
        HWND box = Scenario::topBox();
        ASSERT_TRUE(box);
        EXPECT_TRUE(Scenario::isMessageBox(box, "Forkopen Error", message)) << Scenario::boxText(box);
        // The hourglass is gone before the message shows.
        HCURSOR now = SetCursor(before);
        EXPECT_EQ(now, before);
        s.key(VK_RETURN);
    });
    s.then([&] {
        EXPECT_EQ(Scenario::topBox(), (HWND)0);
        EXPECT_TRUE(IsWindowVisible(Scenario::mainWindow()));
        EXPECT_EQ(focusedSlot(), 0);
        Scenario::nothingStarted();
        s.key(VK_DOWN);
        s.key(VK_RETURN);
    });
    // A program was started in the end: the run succeeded.
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "forkopen: " + message + "\n");
    EXPECT_EQ(s.started("write"), (std::vector<std::string>{"LETTER.DOC"}));
}

struct EndCase {
    const char *name;
    const char *profile;
    std::vector<std::pair<unsigned, unsigned>> keys;  // vk, mods
    int focusAfterBox;  // the slot with the focus once the box is gone
    int exitCode;
};
void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class AfterAFailedStart : public ::testing::TestWithParam<EndCase> {};

// One key a step.  When the step finds the failure's box, it dismisses
// it, and the step after looks at the focus before the next key goes in.
TEST_P(AfterAFailedStart, TheExitCodeTellsWhetherAProgramStarted) {
    const EndCase &c = GetParam();
    Scenario s(c.profile);
    s.recorder("write");
    int boxes = 0;
    size_t next = 0;
    std::function<void()> step = [&] {
        if (HWND box = Scenario::topBox()) {
            EXPECT_TRUE(Scenario::isMessageBox(box, "Forkopen Error",
                                               "Exec of \"nosuch\" failed. Check program name and PATH of \"nosuch\"."))
                << Scenario::boxText(box);
            boxes++;
            s.key(VK_RETURN);
            s.then([&] {
                EXPECT_EQ(focusedSlot(), c.focusAfterBox);
                step();
            });
            return;
        }
        if (next < c.keys.size()) {
            auto [vk, mods] = c.keys[next++];
            s.key(vk, mods);
            s.then(step);
        }
    };
    s.then(step);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.run("LETTER.DOC"), c.exitCode);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, AfterAFailedStart,
    ::testing::Values(
        EndCase{"EscapeAfterIt", "[forkopen]\nDOC=nosuch write\n", {{VK_RETURN, 0}, {VK_ESCAPE, 0}}, 0, 1},
        EndCase{"AltF4AfterIt", "[forkopen]\nDOC=nosuch write\n", {{VK_RETURN, 0}, {VK_F4, display::ModAlt}}, 0, 1},
        // Chosen by its letter from another button: the focus goes to the
        // one that failed.
        EndCase{"ByItsLetter", "[forkopen]\nDOC=write nosuch\n", {{'N', 0}, {VK_ESCAPE, 0}}, 1, 1},
        EndCase{"ThenAnotherStarts", "[forkopen]\nDOC=nosuch write\n", {{VK_RETURN, 0}, {'W', 0}}, 0, 0}),
    [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

class EmptyMenu : public ::testing::TestWithParam<MessageCase> {};

// After either message the window has no button: Escape closes it, with
// nothing started and nothing failed.
TEST_P(EmptyMenu, EscapeClosesIt) {
    Scenario s(GetParam().profile);
    s.then([&] {
        HWND box = Scenario::topBox();
        ASSERT_TRUE(box);
        EXPECT_NE(Scenario::boxText(box).find(GetParam().text), std::string::npos) << Scenario::boxText(box);
        s.key(VK_RETURN);
    });
    s.then([&] {
        ASSERT_TRUE(IsWindowVisible(Scenario::mainWindow()));
        ASSERT_EQ(Scenario::topBox(), (HWND)0);
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run(GetParam().commandLine.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, EmptyMenu,
    ::testing::Values(MessageCase{"NotListed", "[forkopen]\nTXT=a b\n", "LETTER.DOC", "This file's suffix"},
                      MessageCase{"NoPrograms", "[forkopen]\nDOC=\r\r\n", "LETTER.DOC", "No programs"}),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

struct CharacterCase {
    const char *name;
    const char *profile;
    std::vector<std::string> typed;  // each as the keyboard types it
    int focus;                       // the slot with the focus after them; -1: a launch
    const char *program;             // the recorder that must have started, if any
};
void PrintTo(const CharacterCase &c, std::ostream *os) { *os << c.name; }

class TypedCharacters : public ::testing::TestWithParam<CharacterCase> {};

// A first character beyond A to Z is reached by typing it: one label that
// begins with it launches, several are stepped through; it finds its own
// letter in either case, and no other.
TEST_P(TypedCharacters, ChooseByTheSameRuleAsLetters) {
    const CharacterCase &c = GetParam();
    Scenario s(c.profile);
    for (const char *p : {"\xC3\xA9" "diteur", "\xC3\xA9" "macs", "ecrire", "write", "\xC3\x89" "diteur", "\xE9" "diteur"})
        s.recorder(p);
    if (c.program) s.recorder(c.program);
    s.then([&] {
        for (const std::string &t : c.typed) s.type(t);
    });
    if (c.focus >= 0)
        s.then([&] {
            EXPECT_EQ(focusedSlot(), c.focus);
            s.key(VK_ESCAPE);
        });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
    if (c.program) {
        EXPECT_EQ(s.started(c.program), (std::vector<std::string>{"LETTER.DOC"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, TypedCharacters,
    ::testing::Values(
        CharacterCase{"OneLabelLaunches", "[forkopen]\nDOC=write \xC3\xA9" "diteur\n", {"\xC3\xA9"}, -1,
                      "\xC3\xA9" "diteur"},
        CharacterCase{"SeveralAreSteppedThrough",
                      "[forkopen]\nDOC=\xC3\xA9" "diteur ecrire \xC3\xA9macs\n", {"\xC3\xA9"}, 2, nullptr},
        CharacterCase{"AndWrapRound", "[forkopen]\nDOC=\xC3\xA9" "diteur ecrire \xC3\xA9macs\n",
                      {"\xC3\xA9", "\xC3\xA9"}, 0, nullptr},
        // Case folds for every letter, as Unicode's simple folding says
        // (\xC3\xA9 is \xC3\x89, \xCF\x83 is \xCE\xA3, \xC3\x9F is \xE1\xBA\x9E); e is still not \xC3\xA9.
        CharacterCase{"AnEIsNotAnAccentedE", "[forkopen]\nDOC=\xC3\xA9" "diteur write\n", {"e"}, 0, nullptr},
        CharacterCase{"ASmallLetterFindsItsCapital", "[forkopen]\nDOC=write \xC3\x89" "crire\n", {"\xC3\xA9"}, -1,
                      "\xC3\x89" "crire"},
        CharacterCase{"ACapitalFindsItsSmallLetter", "[forkopen]\nDOC=write \xC3\xA9" "crire\n", {"\xC3\x89"}, -1,
                      "\xC3\xA9" "crire"},
        CharacterCase{"GreekAndCyrillic", "[forkopen]\nDOC=\xCE\xA3\xCE\xB7\xCE\xBC \xD0\x91\xD0\xBB\xD0\xBE\xD0\xBA\n",
                      {"\xD0\xB1"}, -1, "\xD0\x91\xD0\xBB\xD0\xBE\xD0\xBA"},
        CharacterCase{"AFinalSigmaIsASigma", "[forkopen]\nDOC=write \xCE\xA3\xCE\xB7\xCE\xBC\n", {"\xCF\x82"}, -1,
                      "\xCE\xA3\xCE\xB7\xCE\xBC"},
        CharacterCase{"ACapitalSharpS", "[forkopen]\nDOC=write \xC3\x9F" "ed\n", {"\xE1\xBA\x9E"}, -1, "\xC3\x9F" "ed"},
        // A label in an 8-bit code page shows its byte as the Latin-1
        // letter, and is typed as that letter.
        CharacterCase{"ALatin1Label", "[forkopen]\nDOC=write \xE9" "diteur\n", {"\xC3\xA9"}, -1, "\xE9" "diteur"}),
    [](const ::testing::TestParamInfo<CharacterCase> &info) { return std::string(info.param.name); });

TEST(ButtonMenu, AClickOnTheSecondButtonLaunchesIt) {
    Scenario s(kThree);
    s.recorder("write");
    s.then([&] { s.click(Scenario::children(Scenario::mainWindow())[1]); });
    EXPECT_EQ(s.run("/home/me/letter.doc"), 0);
    EXPECT_EQ(s.started("write"), (std::vector<std::string>{"/home/me/letter.doc"}));
}


// A hand-written list longer than the 299 bytes the launcher once read:
// every name arrives whole, the eighth included, and starts as written.
TEST(ButtonMenu, ALongListReachesItsLastNameWhole) {
    std::string list = "[forkopen]\nDOC=";
    std::vector<std::string> names;
    for (int i = 1; i <= 8; i++) names.push_back("program-with-a-rather-long-name-number-" + std::to_string(i));
    for (const std::string &n : names) list += n + "    ";
    ASSERT_GT(list.size(), 299u + 15u);
    Scenario s(list + "\n");
    s.recorder(names[7]);
    s.then([&] {
        auto b = Scenario::children(Scenario::mainWindow());
        ASSERT_EQ(b.size(), 8u);
        EXPECT_EQ(Scenario::text(b[7]), "&" + names[7]);
        s.click(b[7]);
    });
    EXPECT_EQ(s.run("/home/me/letter.doc"), 0);
    EXPECT_EQ(s.started(names[7]), (std::vector<std::string>{"/home/me/letter.doc"}));
}

}  // namespace
