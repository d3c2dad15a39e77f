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

TEST(NormaliseSuffix, GivesTheNameAndTheRightAlignedKey)
{
    const struct {
        const char *text;
        const char *name;
        const char *key;
    } cases[] = {
        {"doc", "DOC", "DOC"},
        {"DOC", "DOC", "DOC"},
        {"h", "H", "  H"},
        {"ba", "BA", " BA"},
        {".doc", ".DO", ".DO"},
        {"docx", "DOC", "DOC"},
        {" doc", "DO", " DO"},
        {"d c", "D", "  D"},
        // Copied back from a list entry, leading blanks and all.
        {"  H", "H", "  H"},
        {"txt   ", "TXT", "TXT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        char text[10];
        char name[4] = "zzz";
        char key[SUFFIX_KEY_SIZE] = "zzz";
        strcpy(text, c.text);

        EXPECT_TRUE(NormaliseSuffix(text, name, key));
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(key, c.key);
    }
}

// A letter of two or three bytes is one character wide: its key has two
// blanks before it and is longer than three bytes.  The key once went
// into four bytes and ran over them.
TEST(NormaliseSuffix, PadsAUtf8NameByCharacters)
{
    const struct {
        const char *text;
        const char *key;
    } cases[] = {
        {"\xC3\xA9", "  \xC3\x89"},        // é becomes É
        {"\xE2\x82\xAC", "  \xE2\x82\xAC"},  // €
        {"\x1C\xD7\xBE", " \x1C\xD7\xBE"},  // what the fuzzer found
        // A character that the third byte would cut goes whole.
        {"A\xE2\x82\xAC", "  A"},
        {"\xC3\xA9\xE2\x82\xAC", "  \xC3\x89"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        char text[10];
        char name[4];
        char key[SUFFIX_KEY_SIZE + 2];
        memset(key, 'z', sizeof key);
        strcpy(text, c.text);

        EXPECT_TRUE(NormaliseSuffix(text, name, key));
        EXPECT_STREQ(key, c.key);
        EXPECT_EQ(key[SUFFIX_KEY_SIZE], 'z') << "the key stays inside SUFFIX_KEY_SIZE bytes";
    }
}

TEST(NormaliseSuffix, UpperCasesAndCutsTheTextInPlace)
{
    char text[10] = "docx";
    char name[4];
    char key[SUFFIX_KEY_SIZE];

    NormaliseSuffix(text, name, key);
    EXPECT_STREQ(text, "DOC");
}

TEST(NormaliseSuffix, FindsNoNameInBlanks)
{
    for (const char *blank : {"", "   ", "\t", "   doc"}) {
        SCOPED_TRACE(blank);
        char text[10];
        char name[4];
        char key[SUFFIX_KEY_SIZE];
        strcpy(text, blank);

        EXPECT_FALSE(NormaliseSuffix(text, name, key));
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
