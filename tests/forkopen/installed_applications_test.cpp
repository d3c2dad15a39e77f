// Browse... in the Associate dialog: the desktop's applications for the
// suffix in a list of their names, and the chosen one's desktop-file ID
// in the programs field, by the keys alone or by the mouse; and what the
// user is told when there is nothing to choose or no room for it.
//
// Keys go to the control that has the focus when they are read, so every
// key that moves the focus, or opens or ends a dialog, ends its step.
#include <filesystem>

#include "scenario.h"
#include "shell/desktop/applications.h"

namespace {

const char *kNoSuffix = "Enter a suffix, or select one in the list, to see the applications for its files!";
const char *kFull =
    "These are 16 programs already, as many as Forkopen offers for a suffix! Take one away to add another.";
const char *kLong = "These programs are too long for one suffix! Forkopen stores at most 159 characters of them.";

void openAssociate() { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_ASSOCIATE, 0); }

HWND boxTitled(const char *caption) {
    HWND box = Scenario::topBox();
    return box && Scenario::text(box) == caption ? box : 0;
}
HWND associate() { return boxTitled("Associate"); }
HWND picker() { return boxTitled("Installed Applications"); }
HWND item(int id) { return GetDlgItem(associate(), id); }

// A desktop of the test's own: plain text has three applications, two of
// them of one name; PNG files have a type and no application.  notepad,
// typed beside them, is a program on PATH.
void installDesktop(Scenario &s) {
    std::filesystem::create_directories(s.dir + "/sys/mime");
    putFile(s.dir + "/sys/mime/globs2", "50:text/plain:*.txt\n50:image/png:*.png\n");
    auto entry = [](const std::string &id, const std::string &name) {
        return std::make_pair(id, "[Desktop Entry]\nType=Application\nName=" + name +
                                      "\nExec=edit %f\nMimeType=text/plain;\n");
    };
    s.applications({entry("org.gnome.gedit.desktop", "Text Editor"),
                    entry("org.gnome.TextEditor.desktop", "Text Editor"), entry("vim.desktop", "Vim")});
    s.recorder("notepad");
    shell::installApplications();
}

const std::vector<std::string> kTextApplications = {"Text Editor (org.gnome.TextEditor.desktop)",
                                                    "Text Editor (org.gnome.gedit.desktop)", "Vim"};

// The whole way by keys: Alt+B opens the list on its first name, the
// arrows choose, Enter puts the ID after the programs typed, Alt+A adds.
TEST(InstalledApplications, TheKeysAloneOpenTheListAndAddTheChosenOne) {
    Scenario s("[forkopen]\n");
    installDesktop(s);
    s.then(openAssociate).then([&] {
        s.type("txt");
        s.key(VK_TAB);
    });
    s.then([&] {
        s.type("notepad");
        s.key('B', display::ModAlt);
    });
    s.then([&] {
        ASSERT_NE(picker(), (HWND)0) << Scenario::boxText(Scenario::topBox());
        HWND list = GetDlgItem(picker(), IDC_APPLICATIONS);
        EXPECT_EQ(Scenario::text(GetDlgItem(picker(), IDC_APPLICATIONS_LABEL)), "&Open .TXT files with:");
        EXPECT_EQ(Scenario::listLines(list), kTextApplications);
        EXPECT_EQ(GetFocus(), list);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
        s.key(VK_DOWN);
        s.picture("associate-applications.png");
        s.key(VK_RETURN);
    });
    s.then([&] {
        EXPECT_EQ(picker(), (HWND)0);
        ASSERT_NE(associate(), (HWND)0);
        EXPECT_EQ(Scenario::text(item(IDC_PROGRAMS)), "notepad org.gnome.gedit.desktop");
        EXPECT_EQ(GetFocus(), item(IDC_PROGRAMS));
        s.key('A', display::ModAlt);
    });
    s.then([&] {
        EXPECT_NE(s.profile().find("TXT=notepad org.gnome.gedit.desktop\n"), std::string::npos) << s.profile();
        s.key('B', display::ModAlt);
    });
    // Escape takes nothing.
    s.then([&] {
        ASSERT_NE(picker(), (HWND)0);
        s.key(VK_ESCAPE);
    });
    s.then([&] {
        EXPECT_EQ(picker(), (HWND)0);
        EXPECT_EQ(Scenario::text(item(IDC_PROGRAMS)), "notepad org.gnome.gedit.desktop");
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

// With the suffix field empty the selected entry's suffix counts; a
// double click chooses, and the ID goes after what the field held.
TEST(InstalledApplications, ADoubleClickChoosesForTheSelectedEntry) {
    Scenario s("[forkopen]\nTXT=notepad write\n");
    installDesktop(s);
    s.then(openAssociate).then([&] {
        ASSERT_NE(associate(), (HWND)0);
        EXPECT_EQ(Scenario::text(item(IDC_PROGRAMS)), "notepad write");
        SetWindowText(item(IDC_SUFFIX), "");
        s.click(item(IDC_BROWSE));
    });
    s.then([&] {
        ASSERT_NE(picker(), (HWND)0);
        HWND list = GetDlgItem(picker(), IDC_APPLICATIONS);
        HDC dc = GetDC(list);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        ReleaseDC(list, dc);
        int y = 2 * tm.tmHeight + tm.tmHeight / 2;
        s.screen.clickClient(list, 20, y);
        s.screen.clickClient(list, 20, y);
    });
    s.then([&] {
        EXPECT_EQ(picker(), (HWND)0);
        EXPECT_EQ(Scenario::text(item(IDC_PROGRAMS)), "notepad write vim.desktop");
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run("/home/me/README.TXT"), 0);
}

struct RefusalCase {
    const char *name;
    std::string suffix, programs;
    std::string caption, message;
};

// Nothing to choose, or no room for the choice: a box says why, and the
// programs field keeps what it held.
class BrowseRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BrowseRefusals, SayWhyAndLeaveTheFieldAsItWas) {
    const RefusalCase &c = GetParam();
    Scenario s("[forkopen]\n");
    installDesktop(s);
    s.then(openAssociate).then([&] {
        SetWindowText(item(IDC_SUFFIX), c.suffix.c_str());
        SetWindowText(item(IDC_PROGRAMS), c.programs.c_str());
        s.key('B', display::ModAlt);
    });
    // The list of a full field opens: its Enter then meets the refusal.
    s.then([&] {
        if (picker()) s.key(VK_RETURN);
    });
    s.then([&] {
        EXPECT_TRUE(Scenario::isMessageBox(Scenario::topBox(), c.caption, c.message))
            << Scenario::boxText(Scenario::topBox());
        s.picture(std::string("associate-applications-") + c.name + ".png");
        s.key(VK_RETURN);
    });
    s.then([&] {
        EXPECT_EQ(Scenario::text(item(IDC_PROGRAMS)), c.programs);
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
    Scenario::nothingStarted();
}

std::string programs(int count, size_t length) {
    std::string text;
    for (int i = 0; i < count; i++) text += (i ? " " : "") + std::string(length, char('a' + i));
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    AssociateDialog, BrowseRefusals,
    ::testing::Values(RefusalCase{"NoSuffix", "  ", "notepad", "Error", kNoSuffix},
                      RefusalCase{"NoType", "xyz", "", "Note",
                                  "The desktop knows no type of .XYZ files, so it has no applications for them."},
                      RefusalCase{"NoApplication", ".png", "", "Note",
                                  "No installed application opens .PNG files (image/png)."},
                      RefusalCase{"SixteenPrograms", "txt", programs(16, 2), "Error", kFull},
                      // 159 characters are all the field may store.
                      RefusalCase{"TooLong", "txt", programs(2, 70), "Error", kLong}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

}  // namespace
