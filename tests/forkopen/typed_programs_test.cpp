// The names typed into the Associate dialog's programs field are checked
// on Add and Change (of DOC, typed afresh): an option is refused, a name
// that nothing would start is asked about, and WIN.INI changes only when
// every name can be started or the user keeps the unknown one deliberately.
#include <gtest/gtest.h>

#include "scenario.h"
#include "shell/desktop/applications.h"

namespace {

struct Typed {
    const char *name;
    const char *programs;  // typed into the programs field after "doc"
    const char *message;   // the box the Add shows; nullptr: none
    unsigned answer;       // the key that answers it
    bool stored;           // WIN.INI holds DOC afterwards
    const char *selected;  // the name selected in the field afterwards
    const char *profile = "";  // WIN.INI before; a listed DOC is changed
};

const char *kUnknownTypo = "Forkopen cannot find the program \"libreofice\"! Keep it all the same?";
const char *kOption = "\"--writer\" is an option, not a program! Forkopen starts a program with the file's name alone.";
const char *kUnknownHidden = "Forkopen cannot find the program \"hidden.desktop\"! Keep it all the same?";
const char *kUnknownMissing = "Forkopen cannot find the program \"gone.desktop\"! Keep it all the same?";

class TypedPrograms : public ::testing::TestWithParam<Typed> {};

HWND dialog() {
    HWND box = Scenario::topBox();
    return box && Scenario::text(box) == "Associate" ? box : 0;
}

TEST_P(TypedPrograms, AreStoredOnlyWhenTheyCanStartOrAreKept) {
    const Typed &c = GetParam();
    const bool change = *c.profile != 0;
    Scenario s(c.profile);
    s.recorder("gedit");
    s.applications({{"writer.desktop", "[Desktop Entry]\nType=Application\nName=Writer\nExec=gedit %f\n"},
                    {"hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nExec=gedit %f\nHidden=true\n"}});
    shell::installApplications();
    s.then([&] { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_ASSOCIATE, 0); });
    s.then([&] { s.type("doc"); });
    s.then([&] { s.key(VK_TAB); });
    s.then([&] { s.type(c.programs); });
    s.then([&] { s.key(change ? 'C' : 'A', display::ModAlt); });
    if (c.message) {
        s.then([&] {
            HWND box = Scenario::topBox();
            EXPECT_TRUE(Scenario::isMessageBox(box, "Error", c.message)) << Scenario::boxText(box);
            // The box comes before anything is written.
            EXPECT_EQ(s.profile(), c.profile);
            if (std::string(c.name) == "ATypo") s.picture("unknown-program.png");
            s.key(c.answer);
        });
    }
    s.then([&] {
        ASSERT_NE(dialog(), (HWND)0) << "a further box: " << Scenario::boxText(Scenario::topBox());
        HWND field = GetDlgItem(dialog(), IDC_PROGRAMS);
        EXPECT_EQ(Scenario::text(field), c.programs);
        if (c.stored) {
            EXPECT_EQ(s.profile(), std::string("[Extensions]\nDOC=forkopen.exe ^.DOC\n[forkopen]\nDOC=") + c.programs +
                                       "\n");
        } else {
            EXPECT_EQ(s.profile(), c.profile);
            // Back in the field, the name in question selected.
            EXPECT_EQ(GetFocus(), field);
            DWORD selection = (DWORD)SendMessage(field, EM_GETSEL, 0, 0);
            std::string programs = c.programs;
            EXPECT_EQ(programs.substr(LOWORD(selection), HIWORD(selection) - LOWORD(selection)), c.selected);
        }
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
    Scenario::nothingStarted();
}

INSTANTIATE_TEST_SUITE_P(
    ForDoc, TypedPrograms,
    ::testing::Values(
        // Enter gives the default answer: correct the name.
        Typed{"ATypo", "gedit libreofice", kUnknownTypo, VK_RETURN, false, "libreofice"},
        Typed{"ATypoEscaped", "gedit libreofice", kUnknownTypo, VK_ESCAPE, false, "libreofice"},
        Typed{"ATypoKept", "gedit libreofice", kUnknownTypo, 'Y', true, nullptr},
        // An option is refused whatever else is wrong, and cannot be kept.
        Typed{"AnOption", "libreofice --writer gedit", kOption, VK_RETURN, false, "--writer"},
        Typed{"ANameOnPath", "gedit GEDIT.EXE", nullptr, 0, true, nullptr},
        Typed{"AnInstalledApplication", "writer.desktop gedit", nullptr, 0, true, nullptr},
        Typed{"AHiddenApplication", "gedit hidden.desktop", kUnknownHidden, VK_RETURN, false, "hidden.desktop"},
        Typed{"AMissingApplication", "gone.desktop writer.desktop", kUnknownMissing, VK_RETURN, false,
              "gone.desktop"},
        Typed{"AChangeToATypo", "gedit gedt", "Forkopen cannot find the program \"gedt\"! Keep it all the same?",
              VK_RETURN, false, "gedt", "[forkopen]\nDOC=gedit writer.desktop\n"}),
    [](const ::testing::TestParamInfo<Typed> &info) { return std::string(info.param.name); });

}  // namespace
