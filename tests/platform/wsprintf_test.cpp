// wsprintf: the conversions, flags and widths the program and the layer
// format with, and the bound that keeps a program buffer from overrunning.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string format(const char *fmt, ...) {
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    int stored = wvsprintfBounded(buffer, sizeof buffer, fmt, args);
    va_end(args);
    EXPECT_EQ(stored, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

TEST(Wsprintf, Strings) {
    EXPECT_EQ(format("%s %s", "NOTEPAD", "D:\\DOCS\\LETTER.DOC"), "NOTEPAD D:\\DOCS\\LETTER.DOC");
    EXPECT_EQ(format("%s.exe ^.%s", "forkopen", "DOC"), "forkopen.exe ^.DOC");
    EXPECT_EQ(format("[%3s]", "DOC"), "[DOC]");
    EXPECT_EQ(format("[%3s]", "BA"), "[ BA]");
    EXPECT_EQ(format("[%3s]", "H"), "[  H]");
    EXPECT_EQ(format("[%3s]", "DOCX"), "[DOCX]");  // a width never cuts
    EXPECT_EQ(format("[%-4s]", "H"), "[H   ]");
    EXPECT_EQ(format("[%s]", (const char *)nullptr), "[(null)]");
    EXPECT_EQ(format("[%c%c]", 'W', 0xE9), "[W\xE9]");
}

TEST(Wsprintf, WidthCountsCharactersAsShown) {
    // One UTF-8 letter is one character of the field, so suffix keys with
    // such letters still line up; a stray byte is one character too.
    EXPECT_EQ(format("[%3s]", "\xC3\x89"), "[  \xC3\x89]");
    EXPECT_EQ(format("[%3s]", "\xE9"), "[  \xE9]");
    EXPECT_EQ(format("[%-3s]", "\xC3\x89" "A"), "[\xC3\x89" "A ]");
}

TEST(Wsprintf, Numbers) {
    EXPECT_EQ(format("%d %i %d", 42, -7, 0), "42 -7 0");
    EXPECT_EQ(format("%u", 65535), "65535");
    EXPECT_EQ(format("%x %X", 0xBEEF, 0xBEEF), "beef BEEF");
    EXPECT_EQ(format("[%5d][%-5d][%05d][%-05d]", -42, -42, -42, 42), "[  -42][-42  ][-0042][42   ]");
    EXPECT_EQ(format("[%04x]", 0xA), "[000a]");
    EXPECT_EQ(format("%d", (int)INT32_MIN), "-2147483648");
    // A 16-bit value arrives promoted to int and prints as its value.
    int16_t signedWord = -2;
    WORD word = 0xFFFE;
    EXPECT_EQ(format("%d %u", signedWord, word), "-2 65534");
}

TEST(Wsprintf, LongConversionsTakeA32BitLong) {
    LONG big = 100000, negative = -100000;
    DWORD high = 0xDEADBEEF;
    EXPECT_EQ(format("%ld %li %lu", big, negative, (LONG)high), "100000 -100000 3735928559");
    EXPECT_EQ(format("%lx %lX [%08lX]", high, high, (LONG)0x1234), "deadbeef DEADBEEF [00001234]");
    // The argument after a long is still read from its own place.
    EXPECT_EQ(format("%ld %s", big, "next"), "100000 next");
}

TEST(Wsprintf, PercentAndOddSequences) {
    EXPECT_EQ(format("100%% %s", "sure"), "100% sure");
    EXPECT_EQ(format("%q", 1), "q");
    EXPECT_EQ(format("end %"), "end ");
}

TEST(Wsprintf, BoundNeverOverrunsAndAlwaysTerminates) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(wsprintfBounded(buffer, 5, "%s", "NOTEPAD"), 4);
    EXPECT_STREQ(buffer, "NOTE");
    EXPECT_EQ(buffer[5], '#');

    EXPECT_EQ(wsprintfBounded(buffer, 1, "%s", "x"), 0);
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    EXPECT_EQ(wsprintfBounded(buffer, 0, "%s", "x"), 0);
    EXPECT_EQ(buffer[0], '#');  // size 0: not even the terminator

    EXPECT_EQ(wsprintfBounded(buffer, 8, "%d", 1234567), 7);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(wsprintfBounded(buffer, 8, "%d", 12345678), 7);
    EXPECT_STREQ(buffer, "1234567");
}

struct CutCase {
    const char *text;
    size_t size;
    const char *stored;
};

TEST(Wsprintf, CutKeepsWholeUtf8Characters) {
    const CutCase cases[] = {
        {"ab\xC3\xA9", 4, "ab"},                    // two-byte letter does not fit
        {"ab\xC3\xA9", 5, "ab\xC3\xA9"},            // fits exactly
        {"a\xE2\x82\xAC", 3, "a"},                  // euro sign, one byte of three
        {"a\xE2\x82\xAC", 4, "a"},                  // two bytes of three
        {"a\xF0\x9F\x98\x80z", 5, "a"},             // three bytes of four
        {"a\xF0\x9F\x98\x80z", 6, "a\xF0\x9F\x98\x80"},
        {"ab\xE9\xE9", 4, "ab\xE9"},                // stray bytes are whole characters
        {"a\xC3\xC3\xA9", 3, "a\xC3"},              // a stray lead byte is one too
    };
    for (const CutCase &c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        int stored = wsprintfBounded(buffer, c.size, "%s", c.text);
        EXPECT_STREQ(buffer, c.stored) << "size " << c.size;
        EXPECT_EQ(stored, static_cast<int>(std::strlen(c.stored)));
        EXPECT_EQ(buffer[c.size], '#');
    }
}

TEST(Wsprintf, ArrayFormIsBoundedAndPointerFormIsNot) {
    char small[6];
    EXPECT_EQ(wsprintf(small, "%s %s", "NOTEPAD", "LETTER.DOC"), 5);
    EXPECT_STREQ(small, "NOTEP");

    char large[64];
    char *p = large;
    EXPECT_EQ(wsprintf(p, "%s %s", "NOTEPAD", "LETTER.DOC"), 18);
    EXPECT_STREQ(large, "NOTEPAD LETTER.DOC");
}

}  // namespace
