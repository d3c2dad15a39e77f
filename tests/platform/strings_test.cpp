// The kernel's string routines: AnsiUpper on ASCII, UTF-8 and bytes that
// are no UTF-8, and the comparisons the program's option and suffix checks
// rely on.

#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

struct UpperCase {
    const char *name;
    const char *in;
    const char *out;
};

const UpperCase kUpperCases[] = {
    {"ascii letters only", "doc 1.txt_z", "DOC 1.TXT_Z"},
    {"already upper", "DOC", "DOC"},
    {"latin-1 letters in utf-8", "caf\xC3\xA9 \xC3\xA0\xC3\xBE", "CAF\xC3\x89 \xC3\x80\xC3\x9E"},
    {"y diaeresis moves to latin extended", "\xC3\xBF", "\xC5\xB8"},
    {"greek and cyrillic", "\xCE\xB1\xCF\x89 \xD0\xB6", "\xCE\x91\xCE\xA9 \xD0\x96"},
    {"sharp s has no same-length upper", "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},
    {"dotless i would shrink to one byte", "\xC4\xB1x", "\xC4\xB1X"},
    {"division sign is no letter", "\xC3\xB7", "\xC3\xB7"},
    {"three-byte letter", "\xE1\xB8\x81", "\xE1\xB8\x80"},  // a with ring below
    {"four-byte letter", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},  // deseret
    {"stray latin-1 byte left", "\xE9t\xE9", "\xE9T\xE9"},
    {"stray continuation byte left", "a\xA9z", "A\xA9Z"},
    {"cut sequence at the end left", "ab\xC3", "AB\xC3"},
    {"overlong form is no utf-8", "\xC0\xA1q", "\xC0\xA1Q"},
    {"surrogate encoding is no utf-8", "\xED\xA0\x80x", "\xED\xA0\x80X"},
    {"lead byte before ascii", "\xC3z", "\xC3Z"},
    {"empty", "", ""},
};

void PrintTo(const UpperCase &c, std::ostream *os) { *os << c.name; }

class AnsiUpperTest : public testing::TestWithParam<UpperCase> {};

TEST_P(AnsiUpperTest, UpperCasesInPlaceKeepingTheLength) {
    const UpperCase &c = GetParam();
    char buffer[32];
    std::strcpy(buffer, c.in);
    EXPECT_EQ(AnsiUpper(buffer), buffer);
    EXPECT_STREQ(buffer, c.out);
    EXPECT_EQ(std::strlen(buffer), std::strlen(c.in));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsiUpperTest, testing::ValuesIn(kUpperCases),
                         [](const testing::TestParamInfo<UpperCase> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(AnsiUpper, LeavesTheProcessLocaleAlone) {
    std::string before = std::setlocale(LC_ALL, nullptr);
    char text[] = "\xC3\xA9";
    AnsiUpper(text);
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

TEST(Lstrcmpi, FoldsOnlyAtoZ) {
    EXPECT_EQ(lstrcmpi("YES", "yes"), 0);
    EXPECT_EQ(lstrcmpi("DisplayPath", "displaypath"), 0);
    EXPECT_NE(lstrcmpi("\xC3\xA9", "\xC3\x89"), 0);  // e acute is not folded
    EXPECT_NE(lstrcmpi("yes", "yes "), 0);
    EXPECT_LT(lstrcmpi("ab", "ABC"), 0);
    EXPECT_GT(lstrcmpi("b", "A"), 0);
    // '_' lies between the capitals and the small letters: folding to one
    // side must order it the same whatever case the letters are written in.
    EXPECT_EQ(lstrcmpi("_", "A") < 0, lstrcmpi("_", "a") < 0);
}

TEST(Lstrcmp, ComparesBytesUnsigned) {
    EXPECT_EQ(lstrcmp("abc", "abc"), 0);
    EXPECT_LT(lstrcmp("ABC", "abc"), 0);
    EXPECT_LT(lstrcmp("abc", "abc\xE9"), 0);  // a high byte sorts after ASCII
    EXPECT_GT(lstrcmp("\xE9", "z"), 0);
}

TEST(Lstrcpy, CopiesConcatenatesAndMeasures) {
    char buffer[16] = "x";
    EXPECT_EQ(lstrcpy(buffer, "NOTEPAD"), buffer);
    EXPECT_EQ(lstrcat(buffer, ".EXE"), buffer);
    EXPECT_STREQ(buffer, "NOTEPAD.EXE");
    EXPECT_EQ(lstrlen(buffer), 11);
    // A null text reads as empty, as on the platform, instead of crashing.
    EXPECT_EQ(lstrlen(nullptr), 0);
    lstrcpy(buffer, nullptr);
    EXPECT_STREQ(buffer, "");
}

}  // namespace

// Unicode's simple case folding, C and S rows only: the full foldings
// that make two characters of one (ß to ss) and the Turkic ones are not
// simple, so İ and ı stay themselves.
TEST(FoldCharacter, FoldsEachLetterAsUnicodeSimpleCaseFoldingSays) {
    const struct {
        DWORD from, to;
    } cases[] = {
        {'A', 'a'},       {'a', 'a'},       {'1', '1'},       {0xC9, 0xE9},     {0xE9, 0xE9},
        {0x3A3, 0x3C3},   {0x3C2, 0x3C3},   {0x1E9E, 0xDF},   {0xDF, 0xDF},     {0x17F, 's'},
        {0x212A, 'k'},    {0x130, 0x130},   {0x131, 0x131},   {0x411, 0x431},   {0x10400, 0x10428},
        {0x13A0, 0x13A0}, {0xAB70, 0x13A0}, {0x4E2D, 0x4E2D}, {0x10FFFF, 0x10FFFF},
    };
    for (const auto &c : cases) EXPECT_EQ(FoldCharacter(c.from), c.to) << std::hex << c.from;
}
