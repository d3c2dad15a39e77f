// The help text as the help window loads it: 160 lines at ids 100 to 259,
// blank exactly where the layout leaves a gap, with the title, headings and
// examples word for word, and no line too long for the 80-byte line buffer.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/operations.h"

#include <cstring>
#include <set>
#include <string>

#include "kernel/resource.h"

namespace {

const int blankIds[] = {101, 111, 123, 130, 141, 149, 153, 162, 167, 172, 177, 180,
                        195, 203, 207, 216, 225, 229, 233, 237, 241, 247, 252, 258};

// LoadString reads the directory the start-up installs; these tests need
// no screen, only the program's resources.
class HelpText : public testing::Test {
protected:
    void SetUp() override { resources::install(resourceDirectory); }
};

std::string Line(UINT id) {
    char buffer[512];
    int length = LoadString(0, id, buffer, sizeof buffer);
    return std::string(buffer, length);
}

TEST_F(HelpText, EveryLineHasTextExceptTheBlankOnes) {
    std::set<int> blank(std::begin(blankIds), std::end(blankIds));
    for (UINT id = 100; id <= 259; id++) {
        if (blank.count(id))
            EXPECT_EQ(Line(id), "") << "id " << id << " must stay blank";
        else
            EXPECT_NE(Line(id), "") << "id " << id << " has no text";
    }
}

// The help tells what the program does today: the suffixes the dialog
// takes, and the window systems it runs on.
TEST_F(HelpText, SaysWhatTheProgramTakes) {
    std::string all;
    for (UINT id = 100; id <= 259; id++) all += Line(id) + " ";
    EXPECT_NE(all.find("a suffix of up to " + std::to_string(SUFFIX_NAME_CHARS) + " characters"), std::string::npos);
    EXPECT_NE(all.find("Wayland"), std::string::npos);
}

TEST_F(HelpText, TitleHeadingsAndExamplesAreExact) {
    const struct {
        UINT id;
        const char *text;
    } fixed[] = {
        {100, "FORKOPEN TO CLICK ON A FILE -- Version 2.0"},
        {102, "INTRODUCTION"},
        {112, "ADDING AN ASSOCIATION BY MENU"},
        {131, "CHANGING AN ASSOCIATION BY MENU"},
        {142, "DELETING AN ASSOCIATION BY MENU"},
        {150, "EXITING THE ASSOCIATE MENU"},
        {154, "CONFIGURING FORKOPEN MANUALLY"},
        {163, "[Extensions]"},
        {164, "doc=forkopen.exe ^.doc"},
        {165, "txt=forkopen.exe ^.txt"},
        {166, "pcx=forkopen.exe ^.pcx"},
        {173, "[forkopen]"},
        {174, "doc=notepad.exe write.exe wp51-286.pif"},
        {175, "pcx=paint.exe gcp.exe pbrush.pif"},
        {176, "txt=notepad.exe write.exe wp51-286.pif"},
        {181, "RUNNING OR EDITING .BAT FILES"},
        {196, "HOW TO START UP APPLICATIONS FASTER"},
        {208, "USING FORKOPEN"},
        {217, "KEYBOARD SPEED-UPS"},
        {226, "WINDOWS RELEASES SUPPORTED"},
        {230, "LIMITATIONS"},
        {242, "WHAT'S NEW IN 2 ?"},
    };
    for (const auto &line : fixed)
        EXPECT_EQ(Line(line.id), line.text) << "id " << line.id;
}

// A string outside 100..259 would never be shown, a second string under an
// id would hide behind the first, and a line of 80 characters or more
// would lose its end in the help window's 80-byte buffer.
TEST_F(HelpText, TableHoldsOnlyShowableLines) {
    std::set<UINT> seen;
    for (int i = 0; i < resourceDirectory.stringCount; i++) {
        const STRINGRES &line = resourceDirectory.strings[i];
        ASSERT_NE(line.text, nullptr) << "entry " << i;
        EXPECT_GE(line.id, 100u);
        EXPECT_LE(line.id, 259u);
        EXPECT_TRUE(seen.insert(line.id).second) << "id " << line.id << " twice";
        EXPECT_LE(std::strlen(line.text), 79u) << "id " << line.id;
        EXPECT_EQ(std::strchr(line.text, '\n'), nullptr) << "id " << line.id;
    }
}

}  // namespace
