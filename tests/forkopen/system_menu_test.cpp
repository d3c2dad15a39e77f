// The system menu: its items after start-up, the two display toggles with
// what they store and how they rebuild the button menu, the ids that are
// not ours, and the keyboard's way through the menu.
#include "core/operations.h"
#include "scenario.h"

namespace {

const char *kLetter = "D:\\DOCS\\LETTER.DOC";

// The rest of a user's WIN.INI around [forkopen], which a toggle must
// leave byte for byte as it was.
std::string userProfile(const std::string &forkopenLines) {
    return "; my settings\n[windows]\nload=\nrun=\n\n[forkopen]\n" + forkopenLines +
           "DOC=NOTEPAD.EXE WRITE.EXE\n\n[Extensions]\ndoc=forkopen.exe ^.doc\n";
}

void command(WORD id) { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, id, 0); }

bool checked(WORD id) { return GetMenuState(GetSystemMenu(Scenario::mainWindow(), FALSE), id, MF_BYCOMMAND) & MF_CHECKED; }

struct Item {
    WORD id;
    std::string text;
    bool separator, checked;
    bool operator==(const Item &o) const {
        return id == o.id && text == o.text && separator == o.separator && checked == o.checked;
    }
};

std::ostream &operator<<(std::ostream &out, const Item &i) {
    return out << "{" << i.id << " \"" << i.text << "\"" << (i.separator ? " separator" : "")
               << (i.checked ? " checked" : "") << "}";
}

// The items the program appended: the last eight of the system menu.
std::vector<Item> ourItems() {
    HMENU menu = GetSystemMenu(Scenario::mainWindow(), FALSE);
    std::vector<Item> out;
    int count = GetMenuItemCount(menu);
    for (int n = std::max(0, count - 8); n < count; n++) {
        char text[80] = "";
        GetMenuString(menu, n, text, sizeof text, MF_BYPOSITION);
        WORD state = GetMenuState(menu, n, MF_BYPOSITION);
        out.push_back(Item{GetMenuItemID(menu, n), text, (state & MF_SEPARATOR) != 0, (state & MF_CHECKED) != 0});
    }
    return out;
}

std::vector<Item> expectedItems(bool path, bool suffix) {
    return {{0, "", true, false},
            {IDM_DISPLAYPATH, "&Display Path", false, path},
            {IDM_DISPLAYSUFFIX, "&Display Suffix", false, suffix},
            {0, "", true, false},
            {IDM_ASSOCIATE, "&Associate...", false, false},
            {0, "", true, false},
            {IDM_ABOUT, "A&bout Forkopen...", false, false},
            {IDM_HELP, "&Help", false, false}};
}

// ------------------------------------------------- items and the toggle

struct StoredOption {
    const char *name;
    const char *value;  // nullptr: no DisplayPath key at all
    bool on;
};

class StoredDisplayPath : public ::testing::TestWithParam<StoredOption> {};

// Only "yes" in any case is on; the first toggle stores the other word in
// lower case and changes nothing else in the file.
TEST_P(StoredDisplayPath, ShowsItsCheckMarkAndTheToggleStoresTheOtherWord) {
    const StoredOption o = GetParam();
    std::string line = o.value ? std::string("DisplayPath=") + o.value + "\n" : "";
    Scenario s(userProfile(line));
    std::string stored = s.profile();
    s.then([&] {
        HMENU menu = GetSystemMenu(Scenario::mainWindow(), FALSE);
        EXPECT_EQ(menu, systemMenu);
        int count = GetMenuItemCount(menu);
        ASSERT_GT(count, 8);
        // Below the platform's own items, none of which is ours.
        for (int n = 0; n < count - 8; n++)
            if (!(GetMenuState(menu, n, MF_BYPOSITION) & MF_SEPARATOR)) {
                EXPECT_GE(GetMenuItemID(menu, n), 0xF000) << "item " << n;
            }
        EXPECT_EQ(ourItems(), expectedItems(o.on, false));
        EXPECT_EQ(s.profile(), stored);
        command(IDM_DISPLAYPATH);
    });
    s.then([&] {
        EXPECT_EQ(ourItems(), expectedItems(!o.on, false));
        const char *now = o.on ? "DisplayPath=no\n" : "DisplayPath=yes\n";
        std::string expected = o.value ? userProfile(now)
                                       : "; my settings\n[windows]\nload=\nrun=\n\n[forkopen]\n"
                                         "DOC=NOTEPAD.EXE WRITE.EXE\nDisplayPath=yes\n\n[Extensions]\n"
                                         "doc=forkopen.exe ^.doc\n";
        EXPECT_EQ(s.profile(), expected);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(kLetter), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredDisplayPath,
                         ::testing::Values(StoredOption{"yes", "yes", true}, StoredOption{"YES", "YES", true},
                                           StoredOption{"Yes", "Yes", true}, StoredOption{"no", "no", false},
                                           StoredOption{"Digit", "1", false}, StoredOption{"Missing", nullptr, false}),
                         [](const ::testing::TestParamInfo<StoredOption> &info) { return std::string(info.param.name); });

// ------------------------------------------------- the rebuilt menu

std::string withoutMnemonic(std::string label) {
    if (!label.empty() && label[0] == '&') label.erase(0, 1);
    return label;
}

int extent(const std::string &text) {
    HWND main = Scenario::mainWindow();
    HDC dc = GetDC(main);
    int width = LOWORD(GetTextExtent(dc, text.c_str(), (int)text.size()));
    ReleaseDC(main, dc);
    return width;
}

// The button menu for the labels: one column of equal buttons as wide as
// the widest label and a character on each side, the window round it,
// centred on the screen, whatever place the user had moved it to.
void expectMenu(const std::vector<std::string> &labels, const std::vector<HWND> &old) {
    HWND main = Scenario::mainWindow();
    auto buttons = Scenario::children(main);
    ASSERT_EQ(buttons.size(), labels.size());
    EXPECT_EQ(Scenario::childTexts(main), labels);
    int widest = 5 * cxChar;
    for (const std::string &label : labels) widest = std::max<int>(widest, extent(withoutMnemonic(label)) + 2 * cxChar);
    int windowW = std::max<int>(extent(Scenario::text(main)) + 2 * GetSystemMetrics(SM_CXSIZE) + cxChar,
                                widest + 2 * cxChar);
    RECT r = Scenario::rect(main);
    EXPECT_EQ(r.right - r.left, windowW);
    EXPECT_EQ(r.bottom - r.top, 2 * ((int)labels.size() + 2) * cyLine);
    EXPECT_EQ(r.left, (640 - windowW) / 2);
    EXPECT_EQ(r.top, (480 - (r.bottom - r.top)) / 2);
    for (HWND b : buttons) {
        RECT br = Scenario::rect(b);
        EXPECT_EQ(br.right - br.left, widest);
        POINT at{br.left, br.top};
        ScreenToClient(main, &at);
        EXPECT_EQ(at.x, (windowW - widest) / 2);
        EXPECT_TRUE(IsWindowVisible(b));
    }
    for (HWND b : old) EXPECT_FALSE(IsWindow(b)) << "the old buttons are gone";
}

void moveAside() {
    RECT r = Scenario::rect(Scenario::mainWindow());
    MoveWindow(Scenario::mainWindow(), 10, 20, r.right - r.left, r.bottom - r.top, TRUE);
}

TEST(DisplayToggles, RebuildTheButtonsUnderTheNewLabelsAndCentreTheWindowAgain) {
    const std::string before = "[forkopen]\nDisplayPath=no\nDisplaySuffix=no\n";
    const std::string programs = "DOC=D:\\WINDOWS\\NOTEPAD.EXE E:WRITE.EXE\n";
    Scenario s(before + programs);
    std::vector<HWND> old;
    s.then([&] {
        expectMenu({"&NOTEPAD", "&WRITE"}, {});
        old = Scenario::children(Scenario::mainWindow());
        moveAside();
        command(IDM_DISPLAYSUFFIX);
    });
    s.then([&] {
        expectMenu({"&NOTEPAD.EXE", "&WRITE.EXE"}, old);
        EXPECT_TRUE(checked(IDM_DISPLAYSUFFIX));
        EXPECT_EQ(s.profile(), "[forkopen]\nDisplayPath=no\nDisplaySuffix=yes\n" + programs);
        old = Scenario::children(Scenario::mainWindow());
        moveAside();
        command(IDM_DISPLAYPATH);
    });
    s.then([&] {
        // Full names, and no access keys while the path shows.
        expectMenu({"D:\\WINDOWS\\NOTEPAD.EXE", "E:WRITE.EXE"}, old);
        EXPECT_TRUE(checked(IDM_DISPLAYPATH));
        EXPECT_EQ(s.profile(), "[forkopen]\nDisplayPath=yes\nDisplaySuffix=yes\n" + programs);
        old = Scenario::children(Scenario::mainWindow());
        command(IDM_DISPLAYSUFFIX);
    });
    s.then([&] {
        expectMenu({"D:\\WINDOWS\\NOTEPAD", "E:WRITE"}, old);
        EXPECT_FALSE(checked(IDM_DISPLAYSUFFIX));
        EXPECT_EQ(s.profile(), "[forkopen]\nDisplayPath=yes\nDisplaySuffix=no\n" + programs);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(kLetter), 0);
}

// Without a file there are no buttons; the window's own sizing puts the
// intro screen back at its size and place, wherever it had been moved.
TEST(DisplayToggles, OnTheIntroScreenStoreTheOptionAndKeepTheIntroWindow) {
    Scenario s("[forkopen]\nDisplayPath=no\nDisplaySuffix=no\n");
    auto expectIntro = [] {
        RECT r = Scenario::rect(Scenario::mainWindow());
        EXPECT_EQ(r.left, 152);
        EXPECT_EQ(r.top, 176);
        EXPECT_EQ(r.right - r.left, 322);
        EXPECT_EQ(r.bottom - r.top, 192);
        EXPECT_TRUE(Scenario::children(Scenario::mainWindow()).empty());
    };
    s.then([&] {
        expectIntro();
        MoveWindow(Scenario::mainWindow(), 5, 7, 322, 192, TRUE);
        command(IDM_DISPLAYSUFFIX);
    });
    s.then([&] {
        expectIntro();
        EXPECT_TRUE(checked(IDM_DISPLAYSUFFIX));
        EXPECT_EQ(s.profile(), "[forkopen]\nDisplayPath=no\nDisplaySuffix=yes\n");
        command(IDM_DISPLAYPATH);
    });
    s.then([&] {
        expectIntro();
        EXPECT_TRUE(checked(IDM_DISPLAYPATH));
        EXPECT_EQ(s.profile(), "[forkopen]\nDisplayPath=yes\nDisplaySuffix=yes\n");
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(""), 0);
}

// ------------------------------------------------- ids that are not ours

// The Associate dialog's control ids and everything below our first
// command reach the default handling, which has nothing to do for them.
TEST(SystemCommands, IdsThatAreNotOurCommandsChangeNothing) {
    Scenario s(userProfile("DisplayPath=no\nDisplaySuffix=no\n"));
    std::string stored = s.profile();
    std::vector<std::string> labels;
    std::vector<HWND> buttons;
    RECT place{};
    s.then([&] {
        HWND main = Scenario::mainWindow();
        labels = Scenario::childTexts(main);
        buttons = Scenario::children(main);
        place = Scenario::rect(main);
        for (WORD id : {0, 1, 100, 101, 199, 203, 204, 205, 206, 207, 208, 210}) command(id);
    });
    s.then([&] {
        HWND main = Scenario::mainWindow();
        EXPECT_EQ(Scenario::shownWindows(), std::vector<HWND>{main});
        EXPECT_EQ(Scenario::children(main), buttons);
        EXPECT_EQ(Scenario::childTexts(main), labels);
        RECT r = Scenario::rect(main);
        EXPECT_TRUE(r.left == place.left && r.top == place.top && r.right == place.right && r.bottom == place.bottom);
        EXPECT_EQ(ourItems(), expectedItems(false, false));
        EXPECT_EQ(s.profile(), stored);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(kLetter), 0);
}

// ------------------------------------------------- by the keyboard

HWND openMenu() {
    for (HWND t : Scenario::shownWindows())
        if (user::Window *w = user::find(t); w && w->cls && w->cls->name == "#menu") return t;
    return 0;
}

struct MenuKeys {
    const char *name;
    std::vector<unsigned> keys;  // after Alt+Space; the last one closes the menu
    bool path, suffix;           // the options afterwards
};

class MenuByKeyboard : public ::testing::TestWithParam<MenuKeys> {};

// The two display items share their letter: D steps between them and
// Enter takes the one reached; Escape closes the menu with nothing done.
TEST_P(MenuByKeyboard, ReachesTheDisplayItemsByTheirSharedLetter) {
    const MenuKeys c = GetParam();
    Scenario s(userProfile("DisplayPath=no\nDisplaySuffix=no\n"));
    s.then([&] { s.key(VK_SPACE, display::ModAlt); });
    s.then([&] {
        ASSERT_NE(openMenu(), (HWND)0);
        for (size_t k = 0; k + 1 < c.keys.size(); k++) s.key(c.keys[k]);
    });
    s.then([&] {
        // A shared letter alone chooses nothing: the menu is still open.
        ASSERT_NE(openMenu(), (HWND)0);
        if (c.keys.size() == 3 && c.suffix) s.picture("system-menu.png");
        s.key(c.keys.back());
    });
    s.then([&] {
        EXPECT_EQ(openMenu(), (HWND)0);
        EXPECT_EQ(OptionIsOn(displayPath), c.path);
        EXPECT_EQ(OptionIsOn(displaySuffix), c.suffix);
        EXPECT_EQ(checked(IDM_DISPLAYPATH), c.path);
        EXPECT_EQ(checked(IDM_DISPLAYSUFFIX), c.suffix);
        std::string path = c.path ? "yes" : "no", suffix = c.suffix ? "yes" : "no";
        EXPECT_EQ(s.profile(), userProfile("DisplayPath=" + path + "\nDisplaySuffix=" + suffix + "\n"));
        // The focus is back on the button menu.
        EXPECT_EQ(GetParent(GetFocus()), Scenario::mainWindow());
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(kLetter), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuByKeyboard,
    ::testing::Values(MenuKeys{"DEnterTakesDisplayPath", {'D', VK_RETURN}, true, false},
                      MenuKeys{"DDEnterTakesDisplaySuffix", {'D', 'D', VK_RETURN}, false, true},
                      MenuKeys{"DDDEnterComesBackToDisplayPath", {'D', 'D', 'D', VK_RETURN}, true, false},
                      MenuKeys{"EscapeClosesTheMenu", {VK_ESCAPE}, false, false},
                      MenuKeys{"DThenEscapeTakesNothing", {'D', VK_ESCAPE}, false, false}),
    [](const ::testing::TestParamInfo<MenuKeys> &info) { return std::string(info.param.name); });


// ------------------------------------------- what the desktop can do

// Minimize is greyed where nothing would bring the window back (no window
// manager, a compositor that does not minimize), and then the minimize
// box does nothing either; Move is greyed where the layer cannot place
// windows (Wayland).
struct DesktopCase {
    const char *name;
    bool iconifies, places;
};

class Desktops : public ::testing::TestWithParam<DesktopCase> {};

bool grey(WORD command) {
    return GetMenuState(GetSystemMenu(Scenario::mainWindow(), FALSE), command, MF_BYCOMMAND) & MF_GRAYED;
}

TEST_P(Desktops, GreyWhatTheyCannotUndoOrDo) {
    const DesktopCase c = GetParam();
    Scenario s(userProfile(""));
    s.screen.screen->iconifies = c.iconifies;
    s.screen.screen->places = c.places;
    s.then([&] { s.key(VK_F10); });
    s.then([&] {
        ASSERT_NE(openMenu(), (HWND)0);
        EXPECT_EQ(grey(SC_MINIMIZE), !c.iconifies);
        EXPECT_EQ(grey(SC_MOVE), !c.places);
        s.key(VK_ESCAPE);
    });
    // What the caption's minimize box sends.
    s.then([&] { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    s.then([&] {
        EXPECT_EQ((bool)IsIconic(Scenario::mainWindow()), c.iconifies);
        EXPECT_TRUE(IsWindowVisible(Scenario::mainWindow()));
        PostMessage(Scenario::mainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(s.run(kLetter), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SystemMenu, Desktops,
    ::testing::Values(DesktopCase{"AWindowManager", true, true}, DesktopCase{"NoWindowManager", false, true},
                      DesktopCase{"ACompositorThatMinimizes", true, false},
                      DesktopCase{"ACompositorThatDoesNot", false, false}),
    [](const ::testing::TestParamInfo<DesktopCase> &info) { return std::string(info.param.name); });

}  // namespace
