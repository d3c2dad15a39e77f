// The opened file's name: its suffix, the title, and how much of the name
// the suffix scan leaves counted as "a file was given".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

namespace {

void Open(const std::string &name)
{
    ASSERT_LT(name.size(), sizeof commandText);
    memcpy(commandText, name.c_str(), name.size() + 1);
    commandLength = (int16_t)name.size();
    suffix = "";
    titleText[0] = 0;
    ParseOpenedFile();
}

bool SuffixIsInCommandText()
{
    return suffix > commandText && suffix <= commandText + strlen(commandText);
}

struct OpenedFileCase {
    const char *name;
    const char *suffix;
    bool suffixFound;  // points into commandText, not the constant "."
    const char *title;
    int16_t lengthAfter;
};

const OpenedFileCase openedFileCases[] = {
    {"D:\\DOCS\\LETTER.DOC", "DOC", true, "forkopen -- LETTER.DOC", 15},
    {"D:LETTER.DOC", "DOC", true, "forkopen -- LETTER.DOC", 9},
    {"LETTER.DOC", "DOC", true, "forkopen -- LETTER.DOC", 7},
    // The dot is the fifth character from the end: found by the last look.
    {"INDEX.HTML", "HTML", true, "forkopen -- INDEX.HTML", 6},
    // One further back is not looked at.
    {"README.TEXTS", ".", false, "forkopen -- README.TEXTS", 8},
    // Too short to hold a suffix: the scan runs out and no file is left.
    {"ABC", ".", false, "forkopen -- ABC", 0},
    {"LETTER.", "", true, "forkopen -- LETTER.", 7},
    // Only the dot stops the scan, so a directory's dot is taken.
    {"D:\\A.B\\CD", "B\\CD", true, "forkopen -- CD", 5},
    {"D:\\DOCS\\", ".", false, "forkopen -- ", 4},
};

TEST(ParseOpenedFile, FindsSuffixTitleAndLength)
{
    for (const OpenedFileCase &c : openedFileCases) {
        SCOPED_TRACE(c.name);
        Open(c.name);
        EXPECT_STREQ(suffix, c.suffix);
        EXPECT_EQ(SuffixIsInCommandText(), c.suffixFound);
        EXPECT_STREQ(titleText, c.title);
        EXPECT_EQ(commandLength, c.lengthAfter);
        // The name itself is what we launch with; the scan must not touch it.
        EXPECT_STREQ(commandText, c.name);
    }
}

TEST(ParseOpenedFile, HandlesAPathOf4000Bytes)
{
    std::string name = "C:\\" + std::string(3986, 'd') + "\\REPORT.TXT";
    ASSERT_EQ(name.size(), 4000u);

    Open(name);
    EXPECT_STREQ(suffix, "TXT");
    EXPECT_TRUE(SuffixIsInCommandText());
    EXPECT_STREQ(titleText, "forkopen -- REPORT.TXT");
    EXPECT_EQ(commandLength, 3997);
}

// The title holds 27 bytes of the base name; a longer one is cut where a
// character ends, never inside one.
struct LongTitleCase {
    std::string baseName;
    std::string shown;
};

std::string Repeat(const char *text, int times)
{
    std::string s;
    for (int i = 0; i < times; i++) s += text;
    return s;
}

TEST(ParseOpenedFile, CutsALongBaseNameAtACharacterBoundary)
{
    const LongTitleCase cases[] = {
        {std::string(40, 'a') + ".txt", std::string(27, 'a')},
        // Two-byte characters: byte 27 would be the second half of one.
        {Repeat("\xC3\xA9", 20) + ".txt", Repeat("\xC3\xA9", 13)},
        // Three-byte characters, the 27th byte in the middle of the ninth.
        {"x" + Repeat("\xE2\x82\xAC", 10) + ".txt", "x" + Repeat("\xE2\x82\xAC", 8)},
        // Four-byte characters, byte 27 the last of the seventh: three given back.
        {Repeat("\xF0\x9F\x93\x84", 8) + ".txt", Repeat("\xF0\x9F\x93\x84", 6)},
        // A byte that is no UTF-8 is a character of its own: no cut inside.
        {std::string(30, '\xA9') + ".txt", std::string(27, '\xA9')},
    };
    for (const LongTitleCase &c : cases) {
        SCOPED_TRACE(c.baseName);
        Open("D:\\" + c.baseName);
        EXPECT_EQ(std::string(titleText), "forkopen -- " + c.shown);
        EXPECT_LT(strlen(titleText), sizeof titleText);
        EXPECT_STREQ(suffix, "txt");
    }
}

TEST(CopyCommandLine, KeepsAShortLineWhole)
{
    CopyCommandLine("D:\\DOCS\\LETTER.DOC");
    EXPECT_STREQ(commandText, "D:\\DOCS\\LETTER.DOC");
    EXPECT_EQ(commandLength, 18);

    CopyCommandLine("");
    EXPECT_STREQ(commandText, "");
    EXPECT_EQ(commandLength, 0);
}

TEST(CopyCommandLine, CutsALongLineAtACharacterBoundary)
{
    // 4095 bytes fit exactly.
    std::string fits = "/" + std::string(4094, 'f');
    CopyCommandLine(fits.c_str());
    EXPECT_EQ(std::string(commandText), fits);
    EXPECT_EQ(commandLength, 4095);

    // A two-byte character across the last byte is left out whole.
    std::string across = "/" + std::string(4093, 'f') + "\xC3\xA9" + "tail";
    CopyCommandLine(across.c_str());
    EXPECT_EQ(std::string(commandText), "/" + std::string(4093, 'f'));
    EXPECT_EQ(commandLength, 4094);

    std::string huge = "/" + Repeat("\xE2\x82\xAC", 3000);
    CopyCommandLine(huge.c_str());
    EXPECT_EQ(commandLength, 1 + 3 * 1364);
    EXPECT_EQ(std::string(commandText), "/" + Repeat("\xE2\x82\xAC", 1364));
}

}  // namespace
