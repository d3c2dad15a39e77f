// The Associate dialog as a person uses it: what it lists on opening, the
// entry of the opened file's suffix, Add, Change and Delete with what they
// store in WIN.INI and the boxes they show, and the reload of the button
// menu when the dialog touched the opened suffix.
//
// Keys go to the control that has the focus when they are read, so every
// key that moves the focus ends its step.
#include "core/operations.h"
#include "scenario.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *kAddRefused = "This suffix already exists! Consider changing the existing one!";
const char *kChangeRefused = "This suffix does not exist! Consider adding it instead!";
const char *kDeleteRefused = "This suffix does not exist!";
const char *kNoSuffix = "A valid suffix must be entered to complete this operation!";
const char *kKeyCharacters =
    "A suffix cannot contain a dot, \"=\", \"[\", \"]\" or control characters, nor begin with \";\"!";
const char *kOptionKey = "DisplayPath and DisplaySuffix are Forkopen's own settings! Please choose another suffix.";
const char *kLongPrograms =
    "These programs are too long for one suffix! Forkopen stores at most 159 characters of them.";
const char *kOneProgram =
    "You've specified only one program for this suffix. Forkopen associates the suffix and application directly "
    "through Windows for maximum performance.";

void openAssociate() { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_ASSOCIATE, 0); }

HWND dialog() {
    HWND box = Scenario::topBox();
    return box && Scenario::text(box) == "Associate" ? box : 0;
}

HWND item(int id) { return GetDlgItem(dialog(), id); }
std::string field(int id) { return Scenario::text(item(id)); }

std::vector<std::string> entries() { return Scenario::listLines(item(IDC_LIST)); }

// The selected entry, or "" when none is.
std::string selected() {
    HWND list = item(IDC_LIST);
    int i = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return "";
    char text[400] = "";
    SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    return text;
}

// A top-level window of the test's own that counts the broadcasts telling
// that [Extensions] changed, as any other program would see them.
int broadcasts = 0;

LRESULT listenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WININICHANGE && lParam && std::string((LPCSTR)lParam) == "Extensions") broadcasts++;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void startListening() {
    WNDCLASS wc{};
    wc.lpfnWndProc = listenerProc;
    wc.lpszClassName = "test-listener";
    RegisterClass(&wc);
    CreateWindow("test-listener", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// ------------------------------------------------------------- opening

TEST(AssociateDialog, WithoutAFileListsEveryMultipleAssociationAndSelectsNothing) {
    const std::string profile =
        "[forkopen]\nDisplayPath=no\nDisplaySuffix=yes\ndoc=notepad.exe write.exe\nTXT=\nBAT=NOTEPAD.EXE\n"
        "pcx=paint.exe gcp.exe pbrush.pif\n";
    Scenario s(profile);
    s.then(openAssociate).then([&] {
        ASSERT_NE(dialog(), (HWND)0);
        EXPECT_FALSE(IsWindowEnabled(Scenario::mainWindow()));
        // Sorted, in capitals; no options, no empty list; one program
        // written by hand is listed all the same.
        EXPECT_EQ(entries(), (std::vector<std::string>{"BAT   NOTEPAD.EXE", "DOC   notepad.exe write.exe",
                                                      "PCX   paint.exe gcp.exe pbrush.pif"}));
        EXPECT_EQ(selected(), "");
        EXPECT_EQ(field(IDC_SUFFIX), "");
        EXPECT_EQ(field(IDC_PROGRAMS), "");
        EXPECT_EQ(GetFocus(), item(IDC_SUFFIX));
        EXPECT_EQ(s.profile(), profile);
        s.key(VK_ESCAPE);
    });
    s.then([&] {
        EXPECT_EQ(dialog(), (HWND)0);
        EXPECT_TRUE(IsWindowEnabled(Scenario::mainWindow()));
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(""), 0);
}

// Opened for X.H: the entry of H, which begins with two blanks, is chosen
// as if double-clicked, both fields show it and the list has the focus.
TEST(AssociateDialog, ForAFileSelectsTheEntryOfItsSuffix) {
    Scenario s("[forkopen]\nBAT=NOTEPAD.EXE RUNBAT.PIF\nH=VIEW.EXE NOTEPAD.EXE\nHLP=WINHELP.EXE NOTEPAD.EXE\n");
    s.then(openAssociate).then([&] {
        ASSERT_NE(dialog(), (HWND)0);
        EXPECT_EQ(entries(), (std::vector<std::string>{"  H   VIEW.EXE NOTEPAD.EXE", "BAT   NOTEPAD.EXE RUNBAT.PIF",
                                                      "HLP   WINHELP.EXE NOTEPAD.EXE"}));
        EXPECT_EQ(selected(), "  H   VIEW.EXE NOTEPAD.EXE");
        EXPECT_EQ(field(IDC_SUFFIX), "  H");
        EXPECT_EQ(field(IDC_PROGRAMS), "VIEW.EXE NOTEPAD.EXE");
        EXPECT_EQ(GetFocus(), item(IDC_LIST));
        s.picture("associate.png");
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run("C:\\SRC\\X.H"), 0);
}

struct Typed {
    const char *name;
    std::string text;
    std::string suffix, programs;  // the fields afterwards
    bool movedOn;                  // the programs field has the focus
    int dpi = 96;
};
void PrintTo(const Typed &t, std::ostream *os) { *os << t.name; }

class SuffixField : public ::testing::TestWithParam<Typed> {};

// The suffix field takes up to fifteen characters; a blank moves on to
// the programs and goes there, so "doc notepad" typed in one go fills both
// fields as it always did.
TEST_P(SuffixField, TakesFifteenCharactersAndABlankMovesOn) {
    Scenario s("", 640 * GetParam().dpi / 96, 480 * GetParam().dpi / 96, GetParam().dpi);
    s.then(openAssociate).then([&] { s.type(GetParam().text); });
    s.then([&] {
        EXPECT_EQ(field(IDC_SUFFIX), GetParam().suffix);
        EXPECT_EQ(field(IDC_PROGRAMS), GetParam().programs);
        EXPECT_EQ(GetFocus(), item(GetParam().movedOn ? IDC_PROGRAMS : IDC_SUFFIX));
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

const std::string kFifteenE = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";

INSTANTIATE_TEST_SUITE_P(
    Typing, SuffixField,
    ::testing::Values(Typed{"One", "d", "d", "", false}, Typed{"Three", "doc", "doc", "", false},
                      Typed{"Four", "docx", "docx", "", false},
                      Typed{"Fifteen", "abcdefghijklmno", "abcdefghijklmno", "", false},
                      Typed{"SeventeenKeepsFifteen", "abcdefghijklmnopq", "abcdefghijklmno", "", false},
                      // The field's width follows the fonts on a dense screen.
                      Typed{"SeventeenAt120Dpi", "WWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWW", "", false, 120},
                      Typed{"SeventeenAt144Dpi", "WWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWW", "", false, 144},
                      Typed{"SeventeenAt192Dpi", "WWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWW", "", false, 192},
                      Typed{"CharactersNotBytes", kFifteenE + "\xC3\xA9\xC3\xA9", kFifteenE, "", false},
                      Typed{"ThreeAndPrograms", "doc notepad write", "doc", " notepad write", true},
                      Typed{"LongAndPrograms", "markdown notepad write", "markdown", " notepad write", true}),
    [](const ::testing::TestParamInfo<Typed> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------- editing

struct Edit {
    const char *name;
    std::string profile;
    int select;            // the entry chosen first with the keyboard; -1: none
    const char *suffix;    // typed over the suffix field; nullptr: left as it is
    const char *programs;  // typed over the programs field; nullptr: left
    int button;            // IDC_ADD, IDC_CHANGE or IDC_DELETE
    const char *caption;   // the box the press shows; nullptr: none
    const char *message;
    std::vector<std::string> entries;  // the list afterwards
    std::string suffixField, programsField;
    const char *selected;  // the selection afterwards; nullptr: not looked at
    std::string stored;    // WIN.INI afterwards; "" for unchanged
    int broadcasts;
    // WIN.INI as another program (another Forkopen among them) leaves it
    // while the dialog is open, before the press; "" for no such program.
    std::string theirs = "";
};

const std::string kExtensions = "[Extensions]\nPCX=PAINT.EXE ^.PCX\nbmp=pbrush.exe ^.bmp\n";
const std::string kBat = "BAT   NOTEPAD.EXE RUNBAT.PIF";
const std::string kProfile = kExtensions + "\n[forkopen]\nDisplayPath=no\nBAT=NOTEPAD.EXE RUNBAT.PIF\n";

std::string storedWith(const std::string &extensions, const std::string &forkopen) {
    return kExtensions + extensions + "\n[forkopen]\nDisplayPath=no\n" + forkopen;
}

const std::string kDocRow = " DOC   NOTEPAD.EXE WRITE.EXE";
const std::string kDocAndDocx = kProfile + "DOC=NOTEPAD.EXE WRITE.EXE\nDOCX=WORD.EXE WRITE.EXE\n";
// Another program's work while the dialog is open: it added AAA, deleted
// BAT and changed BBB.
const std::string kOurs = "[forkopen]\nBAT=NOTEPAD.EXE RUNBAT.PIF\nBBB=one two three\n";
const std::string kTheirs = "[Extensions]\nAAA=forkopen.exe ^.AAA\n[forkopen]\nAAA=alpha beta\nBBB=one two\n";
const std::vector<std::string> kTheirEntries = {"AAA   alpha beta", "BBB   one two"};
const std::string k159 = "A.EXE " + std::string(153, 'B');
const std::string k160 = k159 + "C";

class Editing : public ::testing::TestWithParam<Edit> {};

TEST_P(Editing, StoresWhatTheButtonMeansOrRefusesWithItsBox) {
    const Edit &c = GetParam();
    broadcasts = 0;
    Scenario s(c.profile);
    if (c.programs) s.installed(c.programs);
    s.then([&] {
        startListening();
        openAssociate();
    });
    if (c.select >= 0) {
        s.then([&] { s.key('T', display::ModAlt); });  // "&Then select": the list
        s.then([&] {
            ASSERT_EQ(GetFocus(), item(IDC_LIST));
            s.key(VK_HOME);
            for (int i = 0; i < c.select; i++) s.key(VK_DOWN);
        });
    }
    if (c.suffix) {
        s.then([&] { s.key('S', display::ModAlt); });  // "Enter &suffix": its field, all selected
        s.then([&] {
            ASSERT_EQ(GetFocus(), item(IDC_SUFFIX));
            s.type(c.suffix);
        });
    }
    if (c.programs) {
        s.then([&] { s.key('T', display::ModAlt); });
        s.then([&] { s.key(VK_TAB, display::ModShift); });  // back to the programs, all selected
        s.then([&] {
            ASSERT_EQ(GetFocus(), item(IDC_PROGRAMS));
            if (*c.programs) s.type(c.programs);
            else s.key(VK_BACK);
        });
    }
    s.then([&] {
        if (!c.theirs.empty()) putFile(s.dir + "/win.ini", c.theirs);
        s.click(item(c.button));
    });
    if (c.caption) {
        s.then([&] {
            HWND box = Scenario::topBox();
            EXPECT_TRUE(Scenario::isMessageBox(box, c.caption, c.message)) << Scenario::boxText(box);
            // The box comes before anything is written.
            EXPECT_EQ(broadcasts, 0);
            // One case makes the documentation's picture, whatever order they run in.
            if (std::string(c.name) == "AddOfAListedSuffix") s.picture("message-box.png");
            s.key(VK_RETURN);
        });
    }
    s.then([&] {
        ASSERT_NE(dialog(), (HWND)0) << "no further box: " << Scenario::boxText(Scenario::topBox());
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(field(IDC_SUFFIX), c.suffixField);
        EXPECT_EQ(field(IDC_PROGRAMS), c.programsField);
        if (c.selected) {
            EXPECT_EQ(selected(), c.selected);
        }
        EXPECT_EQ(s.profile(), !c.stored.empty() ? c.stored : !c.theirs.empty() ? c.theirs : c.profile);
        EXPECT_EQ(broadcasts, c.broadcasts);
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, Editing,
    ::testing::Values(
        // Two programs go through Forkopen; [Extensions] is written first.
        Edit{"AddTwoPrograms", "", -1, "doc", "NOTEPAD.EXE WRITE.EXE", IDC_ADD, nullptr, nullptr,
             {"DOC   NOTEPAD.EXE WRITE.EXE"}, "doc", "NOTEPAD.EXE WRITE.EXE", nullptr,
             "[Extensions]\nDOC=forkopen.exe ^.DOC\n[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n", 1},
        // One program is associated directly and not listed.
        Edit{"AddOneProgram", kProfile, -1, "txt", "NOTEPAD.EXE", IDC_ADD, "Note", kOneProgram, {kBat}, "txt",
             "NOTEPAD.EXE", nullptr, storedWith("TXT=NOTEPAD.EXE ^.TXT\n", "BAT=NOTEPAD.EXE RUNBAT.PIF\nTXT=\n"), 1},
        // None takes away even the association Windows had.
        Edit{"AddNoProgram", kProfile, -1, "pcx", "", IDC_ADD, nullptr, nullptr, {kBat}, "pcx", "", nullptr,
             "[Extensions]\nPCX=\nbmp=pbrush.exe ^.bmp\n\n[forkopen]\nDisplayPath=no\nBAT=NOTEPAD.EXE RUNBAT.PIF\n"
             "PCX=\n",
             1},
        Edit{"ChangeToTwoPrograms", kProfile, 0, nullptr, "NOTEPAD.EXE COMMAND.COM", IDC_CHANGE, nullptr, nullptr,
             {"BAT   NOTEPAD.EXE COMMAND.COM"}, "BAT", "NOTEPAD.EXE COMMAND.COM", nullptr,
             storedWith("BAT=forkopen.exe ^.BAT\n", "BAT=NOTEPAD.EXE COMMAND.COM\n"), 1},
        Edit{"ChangeToOneProgram", kProfile, 0, nullptr, "NOTEPAD.EXE", IDC_CHANGE, "Note", kOneProgram, {}, "BAT",
             "NOTEPAD.EXE", nullptr, storedWith("BAT=NOTEPAD.EXE ^.BAT\n", "BAT=\n"), 1},
        Edit{"ChangeToNoProgram", kProfile, 0, nullptr, "", IDC_CHANGE, nullptr, nullptr, {}, "BAT", "", nullptr,
             storedWith("BAT=\n", "BAT=\n"), 1},
        // Both values emptied, both keys kept.
        Edit{"Delete", kProfile, 0, nullptr, nullptr, IDC_DELETE, nullptr, nullptr, {}, "", "", nullptr,
             storedWith("BAT=\n", "BAT=\n"), 1},
        // Copied from the list with its blanks, the key is still H.
        Edit{"DeletePaddedKey", kProfile + "H=VIEW.EXE NOTEPAD.EXE\n", 0, nullptr, nullptr, IDC_DELETE, nullptr,
             nullptr, {kBat}, "", "", nullptr, storedWith("H=\n", "BAT=NOTEPAD.EXE RUNBAT.PIF\nH=\n"), 1},
        // Refusals: nothing written, nothing told, the selection moved.
        Edit{"AddOfAListedSuffix", kProfile, -1, "bat", "X.EXE Y.EXE", IDC_ADD, "Error", kAddRefused, {kBat}, "bat",
             "X.EXE Y.EXE", kBat.c_str(), "", 0},
        Edit{"ChangeOfAnUnlistedSuffix", kProfile, 0, "xyz", nullptr, IDC_CHANGE, "Error", kChangeRefused, {kBat},
             "xyz", "NOTEPAD.EXE RUNBAT.PIF", "", "", 0},
        Edit{"DeleteOfAnUnlistedSuffix", kProfile, 0, "xyz", nullptr, IDC_DELETE, "Error", kDeleteRefused, {kBat},
             "xyz", "NOTEPAD.EXE RUNBAT.PIF", "", "", 0},
        Edit{"EmptySuffix", kProfile, -1, nullptr, "A.EXE B.EXE", IDC_ADD, "Error", kNoSuffix, {kBat}, "",
             "A.EXE B.EXE", "", "", 0},
        // A blank typed in the suffix field goes on to the programs.
        Edit{"BlankSuffix", kProfile, -1, "   ", "A.EXE B.EXE", IDC_CHANGE, "Error", kNoSuffix, {kBat}, "",
             "A.EXE B.EXE", "", "", 0},
        // A key is found whole: DOC is not the hand-written DOCX, whose
        // length widens the suffix column of every entry.
        Edit{"AddBesideALongerKey", kProfile + "DOCX=WORD.EXE WRITE.EXE\n", -1, "doc", "A.EXE B.EXE", IDC_ADD, nullptr,
             nullptr, {" " + kBat, " DOC   A.EXE B.EXE", "DOCX   WORD.EXE WRITE.EXE"}, "doc", "A.EXE B.EXE", nullptr,
             storedWith("DOC=forkopen.exe ^.DOC\n",
                        "BAT=NOTEPAD.EXE RUNBAT.PIF\nDOCX=WORD.EXE WRITE.EXE\nDOC=A.EXE B.EXE\n"),
             1},
        Edit{"ChangeOfAShorterKeyThanListed", kProfile + "DOCX=WORD.EXE WRITE.EXE\n", -1, "doc", "A.EXE B.EXE",
             IDC_CHANGE, "Error", kChangeRefused, {" " + kBat, "DOCX   WORD.EXE WRITE.EXE"}, "doc", "A.EXE B.EXE", "",
             "", 0},
        // The row of DOCX loads DOCX, and Change writes DOCX, not DOC.
        Edit{"ChangeOfASelectedLongKey", kDocAndDocx, 2, nullptr, "A.EXE B.EXE", IDC_CHANGE, nullptr, nullptr,
             {" " + kBat, kDocRow, "DOCX   A.EXE B.EXE"}, "DOCX", "A.EXE B.EXE", nullptr,
             storedWith("DOCX=forkopen.exe ^.DOCX\n",
                        "BAT=NOTEPAD.EXE RUNBAT.PIF\nDOC=NOTEPAD.EXE WRITE.EXE\nDOCX=A.EXE B.EXE\n"),
             1},
        // Its Delete narrows the column back to three characters.
        Edit{"DeleteOfASelectedLongKey", kDocAndDocx, 2, nullptr, nullptr, IDC_DELETE, nullptr, nullptr,
             {kBat, "DOC   NOTEPAD.EXE WRITE.EXE"}, "", "", nullptr,
             storedWith("DOCX=\n", "BAT=NOTEPAD.EXE RUNBAT.PIF\nDOC=NOTEPAD.EXE WRITE.EXE\nDOCX=\n"), 1},
        // A shorter key's Delete leaves the column of the longer one.
        Edit{"DeleteOfAShorterKeyKeepsTheColumn", kDocAndDocx, 1, nullptr, nullptr, IDC_DELETE, nullptr, nullptr,
             {" " + kBat, "DOCX   WORD.EXE WRITE.EXE"}, "", "", nullptr,
             storedWith("DOC=\n", "BAT=NOTEPAD.EXE RUNBAT.PIF\nDOC=\nDOCX=WORD.EXE WRITE.EXE\n"), 1},
        // A key longer than a suffix name, written by hand, is listed and
        // loaded whole, and is no suffix name: nothing is done to it.
        Edit{"DeleteOfAKeyTooLongForASuffix", kProfile + "ABCDEFGHIJKLMNOPQRST=A.EXE B.EXE\n", 1, nullptr, nullptr,
             IDC_DELETE, "Error", kNoSuffix, {std::string(17, ' ') + kBat, "ABCDEFGHIJKLMNOPQRST   A.EXE B.EXE"},
             "ABCDEFGHIJKLMNOPQRST", "A.EXE B.EXE", "ABCDEFGHIJKLMNOPQRST   A.EXE B.EXE", "", 0},
        // Names WIN.INI cannot hold as keys, and the option keys.
        Edit{"BracketsInTheSuffix", kProfile, -1, "[x]", "A.EXE B.EXE", IDC_ADD, "Error", kKeyCharacters, {kBat}, "[x]",
             "A.EXE B.EXE", "", "", 0},
        Edit{"EqualsInTheSuffix", kProfile, -1, "a=b", "A.EXE B.EXE", IDC_ADD, "Error", kKeyCharacters, {kBat}, "a=b",
             "A.EXE B.EXE", "", "", 0},
        Edit{"SemicolonFirst", kProfile, -1, ";ab", "A.EXE B.EXE", IDC_ADD, "Error", kKeyCharacters, {kBat}, ";ab",
             "A.EXE B.EXE", "", "", 0},
        Edit{"ClosingBracket", kProfile, 0, "b]", nullptr, IDC_CHANGE, "Error", kKeyCharacters, {kBat}, "b]",
             "NOTEPAD.EXE RUNBAT.PIF", kBat.c_str(), "", 0},
        Edit{"DisplayPath", kProfile, -1, "displaypath", "A.EXE B.EXE", IDC_ADD, "Error", kOptionKey, {kBat},
             "displaypath", "A.EXE B.EXE", "", "", 0},
        Edit{"DisplaySuffix", kProfile, -1, "DisplaySuffix", "", IDC_DELETE, "Error", kOptionKey, {kBat}, "DisplaySuffix",
             "", "", "", 0},
        // A suffix typed with its dot is the suffix; a dot inside would
        // make a key that no file's suffix ever is.
        Edit{"ALeadingDotIsTheFiles", "", -1, ".md", "A.EXE B.EXE", IDC_ADD, nullptr, nullptr, {" MD   A.EXE B.EXE"},
             ".md", "A.EXE B.EXE", nullptr, "[Extensions]\nMD=forkopen.exe ^.MD\n[forkopen]\nMD=A.EXE B.EXE\n", 1},
        Edit{"ADotInsideIsRefused", kProfile, -1, "tar.gz", "A.EXE B.EXE", IDC_ADD, "Error", kKeyCharacters, {kBat},
             "tar.gz", "A.EXE B.EXE", "", "", 0},
        Edit{"TwoLeadingDotsAreRefused", kProfile, -1, "..md", "A.EXE B.EXE", IDC_ADD, "Error", kKeyCharacters, {kBat},
             "..md", "A.EXE B.EXE", "", "", 0},
        // What an Add of one program left has no entry, and Delete takes
        // it back all the same; a command the user wrote stays.
        Edit{"DeleteOfAOneProgramAssociation", storedWith("MD=gedit ^.MD\n", "BAT=NOTEPAD.EXE RUNBAT.PIF\nMD=\n"), -1,
             "md", nullptr, IDC_DELETE, nullptr, nullptr, {kBat}, "", "", nullptr,
             storedWith("MD=\n", "BAT=NOTEPAD.EXE RUNBAT.PIF\nMD=\n"), 1},
        Edit{"DeleteOfAOneProgramAssociationWithBlanks", storedWith("MD= gedit  ^.MD\n", ""), -1, ".md", nullptr,
             IDC_DELETE, nullptr, nullptr, {}, "", "", nullptr, storedWith("MD= \n", "MD=\n"), 1},
        Edit{"DeleteOfAHandWrittenCommandIsRefused", kProfile, -1, "bmp", nullptr, IDC_DELETE, "Error", kDeleteRefused,
             {kBat}, "bmp", "", "", "", 0},
        Edit{"DeleteOfACommandWithOptionsIsRefused", storedWith("TXT=gedit --new-window ^.TXT\n", ""), -1, "txt",
             nullptr, IDC_DELETE, "Error", kDeleteRefused, {}, "txt", "", "", "", 0},
        // Each press acts on what the file holds then: nothing another
        // program wrote is lost, and the list shows the file again.
        Edit{"AddOfWhatTheyAdded", kOurs, -1, "aaa", "gamma delta", IDC_ADD, "Error", kAddRefused, kTheirEntries, "aaa",
             "gamma delta", "AAA   alpha beta", "", 0, kTheirs},
        Edit{"ChangeOfWhatTheyDeleted", kOurs, -1, "bat", "X.EXE Y.EXE", IDC_CHANGE, "Error", kChangeRefused,
             kTheirEntries, "bat", "X.EXE Y.EXE", "", "", 0, kTheirs},
        Edit{"DeleteOfWhatTheyDeleted", kOurs, -1, "bat", nullptr, IDC_DELETE, "Error", kDeleteRefused, kTheirEntries,
             "bat", "", "", "", 0, kTheirs},
        Edit{"AddBesideWhatTheyAdded", kOurs, -1, "ccc", "X.EXE Y.EXE", IDC_ADD, nullptr, nullptr,
             {"AAA   alpha beta", "BBB   one two", "CCC   X.EXE Y.EXE"}, "ccc", "X.EXE Y.EXE", nullptr,
             "[Extensions]\nAAA=forkopen.exe ^.AAA\nCCC=forkopen.exe ^.CCC\n[forkopen]\nAAA=alpha beta\nBBB=one two\n"
             "CCC=X.EXE Y.EXE\n",
             1, kTheirs},
        Edit{"ChangeOfWhatTheyChanged", kOurs, -1, "bbb", "X.EXE Y.EXE", IDC_CHANGE, nullptr, nullptr,
             {"AAA   alpha beta", "BBB   X.EXE Y.EXE"}, "bbb", "X.EXE Y.EXE", nullptr,
             "[Extensions]\nAAA=forkopen.exe ^.AAA\nBBB=forkopen.exe ^.BBB\n[forkopen]\nAAA=alpha beta\nBBB=X.EXE Y.EXE\n",
             1, kTheirs},
        // 159 characters are kept whole; one more would cut a name.
        Edit{"ProgramsOf159Characters", "", -1, "doc", k159.c_str(), IDC_ADD, nullptr, nullptr, {"DOC   " + k159}, "doc",
             k159, nullptr, "[Extensions]\nDOC=forkopen.exe ^.DOC\n[forkopen]\nDOC=" + k159 + "\n", 1},
        Edit{"ProgramsOf160Characters", kProfile, -1, "doc", k160.c_str(), IDC_ADD, "Error", kLongPrograms, {kBat},
             "doc", k160, "", "", 0}),
    [](const ::testing::TestParamInfo<Edit> &info) { return std::string(info.param.name); });

// Linux suffixes typed as a person types them, suffix, blank, programs:
// both sections get exactly these bytes, the list lines the programs up in
// one column, and DOC is left as it was.
TEST(AssociateDialog, LongSuffixesAddedByKeysAreStoredWholeBesideDoc) {
    const std::string profile = "[Extensions]\nDOC=forkopen.exe ^.DOC\n\n[forkopen]\ndoc=NOTEPAD.EXE WRITE.EXE\n";
    Scenario s(profile);
    s.installed("apple zed notepad write");
    s.then(openAssociate).then([&] { s.type("docx apple zed"); });
    s.then([&] { s.key('A', display::ModAlt); });
    s.then([&] { s.key('S', display::ModAlt); });
    s.then([&] { s.type("markdown notepad write"); });
    s.then([&] { s.key('A', display::ModAlt); });
    s.then([&] {
        EXPECT_EQ(entries(), (std::vector<std::string>{"     DOC   NOTEPAD.EXE WRITE.EXE", "    DOCX    apple zed",
                                                      "MARKDOWN    notepad write"}));
        EXPECT_EQ(s.profile(),
                  "[Extensions]\nDOC=forkopen.exe ^.DOC\nDOCX=forkopen.exe ^.DOCX\nMARKDOWN=forkopen.exe ^.MARKDOWN\n\n"
                  "[forkopen]\ndoc=NOTEPAD.EXE WRITE.EXE\nDOCX= apple zed\nMARKDOWN= notepad write\n");
        s.picture("associate-long.png", dialog());
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

// Opened for report.docx, the dialog chooses the row of DOCX, not DOC.
TEST(AssociateDialog, ForALongSuffixSelectsItsOwnEntry) {
    Scenario s("[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\nDOCX=WORD.EXE WRITE.EXE\n");
    s.then(openAssociate).then([&] {
        EXPECT_EQ(selected(), "DOCX   WORD.EXE WRITE.EXE");
        EXPECT_EQ(field(IDC_SUFFIX), "DOCX");
        EXPECT_EQ(field(IDC_PROGRAMS), "WORD.EXE WRITE.EXE");
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run("/home/me/report.docx"), 0);
}

// A suffix with a letter beyond A to Z is the opened one all the same:
// its entry is chosen, and its Change rebuilds the buttons.
TEST(AssociateDialog, ALetterBeyondAToZIsTheOpenedSuffix) {
    Scenario s("[forkopen]\nJP\xC3\x89G=NOTEPAD.EXE WRITE.EXE\n");
    s.installed("wp51 zed");
    s.then(openAssociate).then([&] {
        EXPECT_EQ(field(IDC_SUFFIX), "JP\xC3\x89G");
        s.key(VK_TAB, display::ModShift);
    });
    s.then([&] { s.type("wp51 zed"); });
    s.then([&] { s.key('C', display::ModAlt); });
    s.then([&] { s.key(VK_ESCAPE); });
    s.then([&] {
        EXPECT_EQ(Scenario::childTexts(Scenario::mainWindow()), (std::vector<std::string>{"&wp51", "&zed"}));
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("/home/me/photo.jp\xC3\xA9g"), 0);
}

// A list copied one name a line keeps every name.
TEST(AssociateDialog, ProgramsPastedOneALineKeepEveryName) {
    Scenario s("");
    s.installed("NOTEPAD.EXE WRITE.EXE PBRUSH.EXE");
    s.then(openAssociate).then([&] { s.type("doc "); });
    s.then([&] {
        display::current()->setClipboardText("NOTEPAD.EXE\r\nWRITE.EXE\nPBRUSH.EXE\n");
        s.key('V', display::ModCtrl);
    });
    s.then([&] { s.key('A', display::ModAlt); });
    s.then([&] {
        EXPECT_EQ(s.profile(),
                  "[Extensions]\nDOC=forkopen.exe ^.DOC\n[forkopen]\nDOC= NOTEPAD.EXE WRITE.EXE PBRUSH.EXE\n");
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

// A step that expects the box of a failed write, and answers it.
void answerBox(Scenario &s, const std::string &text) {
    s.then([&s, text] {
        EXPECT_TRUE(Scenario::isMessageBox(Scenario::topBox(), "Error", text)) << Scenario::boxText(Scenario::topBox());
        s.key(VK_RETURN);
    });
}

// A write that fails is reported with the file's name and why, and the list shows
// what the file holds: the Add's entry goes, the deleted entry comes back.
TEST(AssociateDialog, AFailedWriteIsReportedAndTheListShowsTheFile) {
    const std::string profile = "[forkopen]\nBAT=NOTEPAD.EXE RUNBAT.PIF\n";
    Scenario s(profile);
    s.installed("a b");
    std::string file = s.dir + "/win.ini";
    // The owner keeps WIN.INI from changing; root would write it anyway,
    // so the program runs as nobody.
    chmod(s.dir.c_str(), 0777);
    chmod(file.c_str(), 0444);
    if (geteuid() == 0 && (setegid(65534) != 0 || seteuid(65534) != 0))
        GTEST_SKIP() << "running as root and cannot act as nobody: permission bits do not apply";
    std::string failed = "Forkopen could not save the change: cannot write " + file +
                         ": Permission denied! The list shows what the file holds.";
    broadcasts = 0;
    s.then([&] {
        startListening();
        openAssociate();
    });
    s.then([&] { s.type("doc a b"); });
    s.then([&] { s.key('A', display::ModAlt); });
    answerBox(s, failed);
    s.then([&] {
        EXPECT_EQ(entries(), (std::vector<std::string>{"BAT   NOTEPAD.EXE RUNBAT.PIF"}));
        s.key('T', display::ModAlt);
    });
    s.then([&] {
        s.key(VK_HOME);
        s.key('D', display::ModAlt);
    });
    answerBox(s, failed);
    s.then([&] {
        EXPECT_EQ(entries(), (std::vector<std::string>{"BAT   NOTEPAD.EXE RUNBAT.PIF"}));
        EXPECT_EQ(s.profile(), profile);
        // Nothing reached [Extensions], so nobody is told of a change.
        EXPECT_EQ(broadcasts, 0);
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
    if (geteuid() != getuid()) {
        (void)!seteuid(0);
        (void)!setegid(0);
    }
}

// A profile too large to be a profile is neither read nor written, and the
// Add that cannot be stored says so, not only that it failed.
TEST(AssociateDialog, AnAddToAProfileTooLargeSaysWhy) {
    const std::string profile = "[forkopen]\nDOC=a b\n;" + std::string(4 << 20, 'x') + "\n";
    Scenario s(profile);
    s.installed("a b");
    std::string failed = "Forkopen could not save the change: cannot write " + s.dir +
                         "/win.ini: a profile may hold at most 4 MiB! The list shows what the file holds.";
    s.then(openAssociate).then([&] {
        EXPECT_EQ(entries(), std::vector<std::string>{});
        s.type("txt a b");
    });
    s.then([&] { s.key('A', display::ModAlt); });
    answerBox(s, failed);
    s.then([&] {
        EXPECT_EQ(entries(), std::vector<std::string>{});
        EXPECT_EQ(s.profile(), profile);
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

// More associations than a 200-byte key list holds are all listed, and
// the last of them is still guarded against an Add.
TEST(AssociateDialog, SixtyAssociationsAreAllListedAndTheLastIsGuarded) {
    std::string profile = "[forkopen]\n";
    for (int i = 0; i < 60; i++) profile += "S" + std::to_string(10 + i) + "=A.EXE B.EXE\n";
    Scenario s(profile);
    s.then(openAssociate).then([&] {
        EXPECT_EQ(SendMessage(item(IDC_LIST), LB_GETCOUNT, 0, 0), 60);
        EXPECT_EQ(entries().back(), "S69   A.EXE B.EXE");
        s.type("s69 C.EXE D.EXE");
    });
    s.then([&] { s.key('A', display::ModAlt); });  // from the programs field: "&Add"
    s.then([&] {
        EXPECT_TRUE(Scenario::isMessageBox(Scenario::topBox(), "Error", kAddRefused));
        s.key(VK_RETURN);
    });
    s.then([&] {
        EXPECT_EQ(selected(), "S69   A.EXE B.EXE");
        EXPECT_EQ(s.profile(), profile);
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

// The file keeps its keys in the order Adds over time left them: the list
// is sorted all the same, in the column of the longest key wherever it
// stands, and a key written twice in other cases is listed once.
TEST(AssociateDialog, KeysInAnyOrderAreListedSortedInOneColumn) {
    const std::string profile = "[forkopen]\nzip=z.exe y.exe\nDisplayPath=no\nb=b.exe c.exe\n"
                                "markdown=m.exe n.exe\nDOC=d.exe e.exe\nempty=\nMarkDown=x.exe\n"
                                "abc=a.exe b.exe\n";
    Scenario s(profile);
    s.then(openAssociate).then([&] {
        EXPECT_EQ(entries(), (std::vector<std::string>{"       B   b.exe c.exe", "     ABC   a.exe b.exe",
                                                      "     DOC   d.exe e.exe", "     ZIP   z.exe y.exe",
                                                      "MARKDOWN   m.exe n.exe"}));
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

// ------------------------------------------------------------- ending

struct Ending {
    const char *name;
    bool touch;  // a refused Add of the opened file's suffix first
    void (*close)(Scenario &);
};

class DialogEnd : public ::testing::TestWithParam<Ending> {};

// Escape ends the dialog as "&OK" does.  Touching the opened suffix, even
// by a refused Add, makes the main window read its list again and build
// new buttons; otherwise its buttons stay as they were.
TEST_P(DialogEnd, ReloadsTheButtonsOnlyWhenTheOpenedSuffixWasTouched) {
    const Ending c = GetParam();
    Scenario s("[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n");
    std::vector<HWND> before;
    s.then([&] {
        before = Scenario::children(Scenario::mainWindow());
        openAssociate();
    });
    if (c.touch) {
        s.then([&] {
            ASSERT_EQ(GetFocus(), item(IDC_LIST));  // on the opened suffix's entry
            s.key('A', display::ModAlt);
        });
        s.then([&] {
            EXPECT_TRUE(Scenario::isMessageBox(Scenario::topBox(), "Error", kAddRefused));
            s.key(VK_RETURN);
        });
    }
    s.then([&] {
        ASSERT_NE(dialog(), (HWND)0);
        c.close(s);
    });
    s.then([&] {
        HWND main = Scenario::mainWindow();
        EXPECT_EQ(dialog(), (HWND)0);
        EXPECT_TRUE(IsWindowEnabled(main));
        auto after = Scenario::children(main);
        EXPECT_EQ(Scenario::childTexts(main), (std::vector<std::string>{"&NOTEPAD", "&WRITE"}));
        ASSERT_EQ(after.size(), 2u);
        for (size_t i = 0; i < 2; i++) {
            EXPECT_EQ(after[i] != before[i], c.touch) << "button " << i;
            EXPECT_EQ(IsWindow(before[i]), !c.touch) << "button " << i;
            EXPECT_TRUE(IsWindowVisible(after[i]));
        }
        RECT r = Scenario::rect(main);
        EXPECT_EQ(r.bottom - r.top, 2 * (2 + 2) * cyLine);
        EXPECT_EQ(r.right - r.left, windowWidth);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DialogEnd,
    ::testing::Values(Ending{"EscapeUntouched", false, [](Scenario &s) { s.key(VK_ESCAPE); }},
                      Ending{"OKUntouched", false, [](Scenario &s) { s.key('O', display::ModAlt); }},
                      Ending{"EscapeAfterARefusedAdd", true, [](Scenario &s) { s.key(VK_ESCAPE); }},
                      Ending{"AltOAfterARefusedAdd", true, [](Scenario &s) { s.key('O', display::ModAlt); }},
                      Ending{"ClickOnOKAfterARefusedAdd", true, [](Scenario &s) { s.click(item(IDC_DONE)); }}),
    [](const ::testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

}  // namespace
