// The opened file's name: its suffix, the title, and commandLength, which
// says "a file was given" for every name.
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
    // One to three characters, as they always were.
    {"D:\\DOCS\\LETTER.DOC", "DOC", true, "forkopen -- LETTER.DOC", 15},
    {"D:LETTER.DOC", "DOC", true, "forkopen -- LETTER.DOC", 9},
    {"LETTER.DOC", "DOC", true, "forkopen -- LETTER.DOC", 7},
    {"/home/me/notes.h", "h", true, "forkopen -- notes.h", 15},
    {"INDEX.HTML", "HTML", true, "forkopen -- INDEX.HTML", 6},
    // The text after the last dot of the base name, up to fifteen characters.
    {"/home/me/report.docx", "docx", true, "forkopen -- report.docx", 16},
    {"/home/me/page.markdown", "markdown", true, "forkopen -- page.markdown", 14},
    {"README.TEXTS", "TEXTS", true, "forkopen -- README.TEXTS", 7},
    {"/srv/archive.tar.gz", "gz", true, "forkopen -- archive.tar.gz", 17},
    {"x.abcdefghijklmno", "abcdefghijklmno", true, "forkopen -- x.abcdefghijklmno", 2},
    // Counted in characters: fifteen é are 30 bytes.
    {"x.\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9",
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9",
     true,
     "forkopen -- x.\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9\xC3\xA9\xC3\xA9",
     2},
    {"photo.jp\xC3\xA9g", "jp\xC3\xA9g", true, "forkopen -- photo.jp\xC3\xA9g", 6},
    {"a..b", "b", true, "forkopen -- a..b", 3},
    // No suffix: the "." of the not-listed message, and the length stays,
    // so the window goes on as a button menu, never the intro screen.
    {"x.abcdefghijklmnop", ".", false, "forkopen -- x.abcdefghijklmnop", 18},
    {"ABC", ".", false, "forkopen -- ABC", 3},
    {"abcd", ".", false, "forkopen -- abcd", 4},
    {"/home/me/.bashrc", ".", false, "forkopen -- .bashrc", 16},
    {"/home/me/.config.json", "json", true, "forkopen -- .config.json", 17},
    {"LETTER.", ".", false, "forkopen -- LETTER.", 7},
    {"..", ".", false, "forkopen -- ..", 2},
    // A directory's dot starts no suffix.
    {"D:\\A.B\\CD", ".", false, "forkopen -- CD", 9},
    {"/home/me/v1.2/Makefile", ".", false, "forkopen -- Makefile", 22},
    {"D:\\DOCS\\", ".", false, "forkopen -- ", 8},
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

// The title shows 27 characters of the base name.  A longer name is cut
// where a character ends, shows the cut, and keeps its suffix.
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

TEST(ParseOpenedFile, ShortensALongBaseNameInItsMiddle)
{
    const std::string cut = "\xE2\x80\xA6";
    const LongTitleCase cases[] = {
        // Exactly 27 characters: whole.
        {std::string(23, 'a') + ".txt", std::string(23, 'a') + ".txt"},
        {"a-very-long-file-name-that-goes-on.txt", "a-very-long-file-name-" + cut + ".txt"},
        // Two-, three- and four-byte characters count as one each.
        {Repeat("\xC3\xA9", 23) + ".txt", Repeat("\xC3\xA9", 23) + ".txt"},
        {Repeat("\xC3\xA9", 30) + ".txt", Repeat("\xC3\xA9", 22) + cut + ".txt"},
        {Repeat("\xE6\x96\x87", 30) + ".txt", Repeat("\xE6\x96\x87", 22) + cut + ".txt"},
        {Repeat("\xF0\x9F\x93\x84", 30) + ".txt", Repeat("\xF0\x9F\x93\x84", 22) + cut + ".txt"},
        // A byte that is no UTF-8 is a character of its own.
        {std::string(30, '\xA9') + ".txt", std::string(22, '\xA9') + cut + ".txt"},
        // So is each byte of an overlong form, as it is drawn: the cut falls inside it.
        {std::string(20, 'a') + "\xE0\x80\xAF" + std::string(10, 'b') + ".txt",
         std::string(20, 'a') + "\xE0\x80" + cut + ".txt"},
        // The longest suffix still leaves ten characters of the start.
        {std::string(30, 'x') + ".abcdefghijklmno", std::string(10, 'x') + cut + ".abcdefghijklmno"},
        // Without a suffix only the start is kept.
        {std::string(40, 'a'), std::string(26, 'a') + cut},
    };
    for (const LongTitleCase &c : cases) {
        SCOPED_TRACE(c.baseName);
        Open("/home/me/" + c.baseName);
        EXPECT_EQ(std::string(titleText), "forkopen -- " + c.shown);
        EXPECT_LT(strlen(titleText), sizeof titleText);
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
