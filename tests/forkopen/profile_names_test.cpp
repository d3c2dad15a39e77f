// The names kept in WIN.INI: program lists, suffix names, option values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/operations.h"

namespace {

TEST(CountPrograms, CountsNamesBetweenSeparators)
{
    std::string twenty;
    for (int i = 0; i < 20; i++) twenty += "P" + std::to_string(i) + ".EXE ";

    const struct {
        std::string list;
        int16_t count;
    } cases[] = {
        {"", 0},
        {" \t\r\n  ", 0},
        {"  NOTEPAD.EXE  ", 1},
        {"NOTEPAD.EXE\tWRITE.EXE\rPBRUSH.EXE\nCALC.EXE", 4},
        {"A\tB\r\nC", 3},
        {twenty, 20},
        // Only the four separators part names; other control characters
        // and bytes above 127 are part of a name.
        {"A\vB\fC", 1},
        {"\xC3\xA9\xA0x \xC2\xA0", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(CountPrograms(c.list.c_str()), c.count);
    }
}

// One to three characters give the names they always gave; a longer
// suffix is kept whole up to fifteen characters, counted as characters.
TEST(NormaliseSuffix, TakesTheFirstWordInCapitals)
{
    const struct {
        const char *text;
        const char *name;  // nullptr: no suffix name
    } cases[] = {
        {"doc", "DOC"},
        {"DOC", "DOC"},
        {"h", "H"},
        {"ba", "BA"},
        {"d c", "D"},
        // Copied back from a list entry, leading blanks and all.
        {"  H", "H"},
        {"txt   ", "TXT"},
        // The dot a suffix is often written with is the file's.
        {".doc", "DOC"},
        {" .md notepad", "MD"},
        {".abcdefghijklmno", "ABCDEFGHIJKLMNO"},
        {".", nullptr},
        {". md", nullptr},
        // Only the first: a dot inside stays, for the dialog to refuse.
        {"..md", ".MD"},
        {"tar.gz", "TAR.GZ"},
        {"docx", "DOCX"},
        {" doc", "DOC"},
        {"html", "HTML"},
        {"markdown", "MARKDOWN"},
        {"abcdefghijklmno", "ABCDEFGHIJKLMNO"},
        {"\tjpeg notepad", "JPEG"},
        // Longer than a suffix name: none, never a cut one under a wrong key.
        {"abcdefghijklmnop", nullptr},
        {"x abcdefghijklmnop", "X"},
        {"", nullptr},
        {"   ", nullptr},
        {"\t", nullptr},
        // Characters, not bytes: é is upper-cased and counts one.
        {"\xC3\xA9", "\xC3\x89"},
        {"caf\xC3\xA9", "CAF\xC3\x89"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"},
        {"\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84"
         "\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84"
         "\xF0\x9F\x93\x84",
         "\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84"
         "\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84"
         "\xF0\x9F\x93\x84"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        char text[80];
        char name[SUFFIX_NAME_SIZE + 1];
        memset(name, 'z', sizeof name);
        strcpy(text, c.text);

        EXPECT_EQ(!!NormaliseSuffix(text, name), c.name != nullptr);
        EXPECT_STREQ(name, c.name ? c.name : "");
        EXPECT_EQ(name[SUFFIX_NAME_SIZE], 'z') << "the name stays inside SUFFIX_NAME_SIZE bytes";
    }
}

TEST(NormaliseSuffix, UpperCasesTheTextInPlaceAndCutsNothing)
{
    char text[20] = "docx notes";
    char name[SUFFIX_NAME_SIZE];

    NormaliseSuffix(text, name);
    EXPECT_STREQ(text, "DOCX NOTES");
}

// WIN.INI keys end at "=", lines with brackets are section headers, ";"
// starts a comment; the two option keys are taken.
TEST(SuffixNames, KeyCharactersAndOptionKeys)
{
    const struct {
        const char *name;
        bool key;
        bool option;
    } cases[] = {
        {"DOC", true, false},
        {"TAR.GZ", true, false},
        {"A;B", true, false},
        {"C++", true, false},
        {"\xC3\x89", true, false},
        {"A=B", false, false},
        {"=", false, false},
        {"[X]", false, false},
        {"X]", false, false},
        {"[X", false, false},
        {";AB", false, false},
        {"A\x01" "B", false, false},
        {"\x1F", false, false},
        {"A\x7F", false, false},
        {"DISPLAYPATH", true, true},
        {"DisplaySuffix", true, true},
        {"displaysuffix", true, true},
        {"DISPLAYPATHS", true, false},
        {"DISPLAY", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!!IsKeyName(c.name), c.key);
        EXPECT_EQ(!!IsOptionKey(c.name), c.option);
    }
}

TEST(CountCharacters, CountsUtf8SequencesAndStrayBytesAsOne)
{
    const struct {
        const char *text;
        int count;
    } cases[] = {
        {"", 0},
        {"docx", 4},
        {"\xC3\xA9t\xC3\xA9", 3},
        {"\xE2\x82\xAC", 1},
        {"\xF0\x9F\x93\x84", 1},
        // Not UTF-8: each byte is a character of its own, as it is shown.
        {"\xA9\xA9", 2},
        {"\xC3", 1},
        {"\xE2\x82", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountCharacters(c.text), c.count);
    }
}

TEST(EqualNoCase, FoldsOnlyAToZ)
{
    const struct {
        const char *a;
        const char *b;
        bool equal;
    } cases[] = {
        {"DisplayPath", "displaypath", true},
        {"DISPLAYSUFFIX", "DisplaySuffix", true},
        {"", "", true},
        {"yes", "yes ", false},
        {"yes", "ye", false},
        {"DOC", "DOX", false},
        // Neighbours of the letters that a careless fold would match.
        {"[", "{", false},
        {"@", "`", false},
        {"^", "~", false},
        // Letters beyond A to Z have no case here.
        {"\xC3\x89", "\xC3\xA9", false},
        {"\xC3\xA9", "\xC3\xA9", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(!!EqualNoCase(c.a, c.b), c.equal);
        EXPECT_EQ(!!EqualNoCase(c.b, c.a), c.equal);
    }
}

TEST(OptionIsOn, IsYesInAnyCaseOnly)
{
    const struct {
        const char *value;
        bool on;
    } cases[] = {
        {"yes", true}, {"YES", true}, {"Yes", true}, {"yEs", true},
        {"no", false}, {"1", false}, {"", false}, {"on", false}, {"true", false},
        {"yes ", false}, {" yes", false}, {"ye", false},
        {"y\xC3\xA9s", false}, {"Y\xC3\x89S", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(!!OptionIsOn(c.value), c.on);
    }
}

}  // namespace
