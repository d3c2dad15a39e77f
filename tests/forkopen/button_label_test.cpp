// Button labels under the two display options.
#include <gtest/gtest.h>

#include <cstring>

#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

namespace {

struct LabelCase {
    const char *program;
    const char *path;    // displayPath
    const char *suffix;  // displaySuffix
    const char *label;
};

const LabelCase labelCases[] = {
    {"D:\\WINDOWS\\NOTEPAD.EXE", "no", "no", "NOTEPAD"},
    {"D:\\WINDOWS\\NOTEPAD.EXE", "no", "yes", "NOTEPAD.EXE"},
    {"D:\\WINDOWS\\NOTEPAD.EXE", "yes", "no", "D:\\WINDOWS\\NOTEPAD"},
    {"D:\\WINDOWS\\NOTEPAD.EXE", "yes", "yes", "D:\\WINDOWS\\NOTEPAD.EXE"},
    {"E:WRITE.EXE", "no", "no", "WRITE"},
    {"wp51-286.pif", "no", "no", "wp51-286"},
    // The last dot of the whole label, a directory's when the file has none.
    {"D:\\WIN.300\\NOTEPAD", "yes", "no", "D:\\WIN"},
    {"D:\\WIN.300\\NOTEPAD", "no", "no", "NOTEPAD"},
    // Options are on for "yes" in any case, and for nothing else.
    {"D:\\WINDOWS\\NOTEPAD.EXE", "YES", "Yes", "D:\\WINDOWS\\NOTEPAD.EXE"},
    {"D:\\WINDOWS\\NOTEPAD.EXE", "1", "on", "NOTEPAD"},
    // Nothing left to show.
    {"D:\\WP\\", "no", "no", ""},
    {"D:\\WP\\", "no", "yes", ""},
    {".EXE", "no", "no", ""},
    {"D:\\WINDOWS\\.EXE", "no", "no", ""},
    {"E:", "no", "no", ""},
};

TEST(ButtonLabel, FollowsTheDisplayOptions)
{
    for (const LabelCase &c : labelCases) {
        SCOPED_TRACE(std::string(c.program) + " path=" + c.path + " suffix=" + c.suffix);
        char program[PROGRAM_TEXT_SIZE];
        char labelBuffer[PROGRAM_TEXT_SIZE];
        strcpy(program, c.program);
        strcpy(displayPath, c.path);
        strcpy(displaySuffix, c.suffix);

        LPSTR label = ButtonLabel(program, labelBuffer);

        EXPECT_STREQ(label, c.label);
        // The name is what gets launched: labelling must leave it whole.
        EXPECT_STREQ(program, c.program);
        // With the suffix shown the label is the name's own tail; without,
        // it is the caller's copy.
        if (OptionIsOn(c.suffix))
            EXPECT_TRUE(label >= program && label <= program + strlen(program));
        else
            EXPECT_EQ(label, labelBuffer);
    }
}

TEST(ButtonLabel, TakesTheLongestName)
{
    char program[PROGRAM_TEXT_SIZE];
    char labelBuffer[PROGRAM_TEXT_SIZE];
    memset(program, 'p', sizeof program - 1);
    program[sizeof program - 1] = 0;
    strcpy(displayPath, "yes");
    strcpy(displaySuffix, "no");

    EXPECT_EQ(strlen(ButtonLabel(program, labelBuffer)), sizeof program - 1);
}

}  // namespace
