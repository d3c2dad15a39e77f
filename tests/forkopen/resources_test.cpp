// The dialog templates and the icon as the dialog manager finds them: the
// values the program's code and its users depend on.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "core/state.h"

namespace {

const DLGTEMPLATE *Template(const char *name) {
    for (int i = 0; i < resourceDirectory.dialogCount; i++)
        if (std::strcmp(resourceDirectory.dialogs[i].name, name) == 0)
            return &resourceDirectory.dialogs[i];
    return nullptr;
}

const ICONRES *Icon(const char *name) {
    for (int i = 0; i < resourceDirectory.iconCount; i++)
        if (std::strcmp(resourceDirectory.icons[i].name, name) == 0)
            return &resourceDirectory.icons[i];
    return nullptr;
}

std::vector<int> TabStops(const DLGTEMPLATE *dialog) {
    std::vector<int> ids;
    for (int i = 0; i < dialog->itemCount; i++)
        if (dialog->items[i].style & WS_TABSTOP)
            ids.push_back(dialog->items[i].id);
    return ids;
}

TEST(AssociateTemplate, FrameAndTabOrder) {
    const DLGTEMPLATE *assoc = Template("ASSOC");
    ASSERT_NE(assoc, nullptr);
    EXPECT_EQ(assoc->style, 0x80C00000u);
    EXPECT_STREQ(assoc->caption, "Associate");
    EXPECT_EQ(assoc->itemCount, 12);
    // The first tab stop takes the focus when the dialog opens, and the
    // automatic move after three characters goes to the next one.
    EXPECT_EQ(TabStops(assoc), (std::vector<int>{IDC_SUFFIX, IDC_PROGRAMS, IDC_LIST, IDC_ADD,
                                                 IDC_CHANGE, IDC_DELETE, IDC_BROWSE, IDC_DONE}));
}

TEST(AssociateTemplate, ControlStyles) {
    const DLGTEMPLATE *assoc = Template("ASSOC");
    ASSERT_NE(assoc, nullptr);
    const struct {
        int index;
        const char *className;
        int id;
        DWORD style;
    } controls[] = {
        {0, "STATIC", -1, 0x50000001},
        {2, "EDIT", IDC_SUFFIX, 0x50810000},  // does not scroll past three
        {4, "EDIT", IDC_PROGRAMS, 0x50810080},
        {5, "STATIC", -1, 0x50020000},
        {6, "LISTBOX", IDC_LIST, 0x50A10083},
        {7, "BUTTON", IDC_ADD, 0x50010000},
        {10, "BUTTON", IDC_BROWSE, 0x50010000},
        {11, "BUTTON", IDC_DONE, 0x50010000},
    };
    for (const auto &c : controls) {
        const DLGITEM &item = assoc->items[c.index];
        EXPECT_STREQ(item.className, c.className) << "control " << c.index;
        EXPECT_EQ(item.id, c.id) << "control " << c.index;
        EXPECT_EQ(item.style, c.style) << "control " << c.index;
    }
    // Enter in a field must not end the dialog: no default push button.
    for (int i = 0; i < assoc->itemCount; i++)
        if (std::strcmp(assoc->items[i].className, "BUTTON") == 0) {
            EXPECT_EQ(assoc->items[i].style & 0xF, (DWORD)BS_PUSHBUTTON) << assoc->items[i].text;
        }
}

// A mnemonic of a static label moves the focus to the control after it.
TEST(AssociateTemplate, LabelsStandBeforeTheirFields) {
    const DLGTEMPLATE *assoc = Template("ASSOC");
    ASSERT_NE(assoc, nullptr);
    EXPECT_STREQ(assoc->items[1].text, "Enter &suffix (e.g. DOC):");
    EXPECT_EQ(assoc->items[2].id, IDC_SUFFIX);
    EXPECT_STREQ(assoc->items[3].text, "Enter up to 16 &applications (e.g. notepad.exe):");
    EXPECT_EQ(assoc->items[4].id, IDC_PROGRAMS);
}

// Browse... is reached by a letter of its own: one another control has
// would press or focus that one first.
TEST(AssociateTemplate, BrowseHasAMnemonicNoOtherControlHas) {
    const DLGTEMPLATE *assoc = Template("ASSOC");
    ASSERT_NE(assoc, nullptr);
    auto letter = [](const char *text) {
        const char *amp = std::strchr(text, '&');
        return amp && amp[1] ? (char)std::toupper((unsigned char)amp[1]) : 0;
    };
    char browse = 0;
    for (int i = 0; i < assoc->itemCount; i++)
        if (assoc->items[i].id == IDC_BROWSE) browse = letter(assoc->items[i].text);
    ASSERT_NE(browse, 0);
    for (int i = 0; i < assoc->itemCount; i++)
        if (assoc->items[i].id != IDC_BROWSE) {
            EXPECT_NE(letter(assoc->items[i].text), browse) << assoc->items[i].text;
        }
}

TEST(AboutTemplate, OkIsTheDefaultAndOnlyTabStop) {
    const DLGTEMPLATE *about = Template("ABOUT");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->style, (DWORD)(WS_POPUP | WS_DLGFRAME));
    EXPECT_EQ(about->caption, nullptr);
    EXPECT_EQ(about->itemCount, 5);
    EXPECT_EQ(TabStops(about), std::vector<int>{IDOK});
    const DLGITEM &ok = about->items[about->itemCount - 1];
    EXPECT_EQ(ok.id, IDOK);
    EXPECT_EQ(ok.style & 0xF, (DWORD)BS_DEFPUSHBUTTON);
    EXPECT_STREQ(ok.text, "OK");
}

// The About box's icon static and the main window class both name the
// icon; a misspelt name would leave an empty square.
TEST(AboutTemplate, IconStaticNamesTheProgramIcon) {
    const DLGTEMPLATE *about = Template("ABOUT");
    ASSERT_NE(about, nullptr);
    const DLGITEM *iconItem = nullptr;
    for (int i = 0; i < about->itemCount; i++)
        if ((about->items[i].style & 0xF) == SS_ICON && std::strcmp(about->items[i].className, "STATIC") == 0)
            iconItem = &about->items[i];
    ASSERT_NE(iconItem, nullptr);
    EXPECT_EQ(iconItem->id, 112);
    EXPECT_NE(Icon(iconItem->text), nullptr) << iconItem->text;
}

TEST(ProgramIcon, IsA64By64PictureWithBothColours) {
    const ICONRES *icon = Icon("FORKOPEN");
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 64);
    ASSERT_EQ(icon->height, 64);
    int dark = 0;
    for (int i = 0; i < 64 * 8; i++)
        dark += __builtin_popcount(icon->bits[i]);
    EXPECT_GT(dark, 64 * 64 / 10);
    EXPECT_LT(dark, 64 * 64 / 2);
    // The picture's edge is light, so the icon reads as a shape on any
    // background rather than a dark square.
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(icon->bits[x], 0) << "top row, byte " << x;
        EXPECT_EQ(icon->bits[63 * 8 + x], 0) << "bottom row, byte " << x;
    }
}

}  // namespace
