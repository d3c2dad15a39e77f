// Every reader of the program's bytes over the same bytes: the kernel's
// walk and sanitising, AnsiNext and AnsiCharacter (the program's), the
// edit control's caret, the font's measure and X's Latin-1.  Each must see
// the same characters, so that what is drawn is what the caret steps over
// and what the window manager shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "display/x11_text.h"
#include "gdi/font.h"
#include "kernel/utf8.h"
#include "user/controls/common.h"

namespace {

// The bytes as pieces, each one character and the code point it stands for.
struct Utf8Case {
    const char *what;
    std::vector<std::pair<std::string, uint32_t>> characters;

    std::string bytes() const {
        std::string all;
        for (const auto &c : characters) all += c.first;
        return all;
    }
    std::vector<size_t> ends() const {
        std::vector<size_t> at;
        size_t end = 0;
        for (const auto &c : characters) at.push_back(end += c.first.size());
        return at;
    }
};

const Utf8Case kCases[] = {
    {"ASCII", {{"a", 'a'}, {"/", '/'}}},
    {"two to four bytes",
     {{"\xC3\xA9", 0xE9}, {"\xE2\x82\xAC", 0x20AC}, {"\xF0\x9F\x98\x80", 0x1F600}}},
    {"the highest scalar value", {{"\xF4\x8F\xBF\xBF", 0x10FFFF}, {"z", 'z'}}},
    {"Latin-1", {{"f", 'f'}, {"\xE9", 0xE9}}},
    {"overlong slash in two", {{"\xC0", 0xC0}, {"\xAF", 0xAF}}},
    {"overlong slash in three", {{"\xE0", 0xE0}, {"\x80", 0x80}, {"\xAF", 0xAF}, {"e", 'e'}}},
    {"overlong in four", {{"\xF0", 0xF0}, {"\x80", 0x80}, {"\x80", 0x80}, {"\xAF", 0xAF}}},
    {"surrogate", {{"\xED", 0xED}, {"\xA0", 0xA0}, {"\x80", 0x80}}},
    {"above U+10FFFF", {{"\xF4", 0xF4}, {"\x90", 0x90}, {"\x80", 0x80}, {"\x80", 0x80}}},
    {"lead beyond F4", {{"\xF5", 0xF5}, {"\x80", 0x80}, {"\x80", 0x80}, {"\x80", 0x80}}},
    {"truncated by the end", {{"x", 'x'}, {"\xF0", 0xF0}, {"\x9F", 0x9F}, {"\x98", 0x98}}},
    {"truncated by a letter", {{"\xE2", 0xE2}, {"\x82", 0x82}, {"(", '('}}},
    {"lone continuation", {{"\x80", 0x80}, {"\xC3\xA9", 0xE9}}},
};

TEST(Utf8, EveryReaderSeesTheSameCharacters) {
    for (const Utf8Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.bytes();
        const std::vector<size_t> ends = c.ends();

        std::vector<uint32_t> decoded, expected;
        std::vector<size_t> kernelEnds, ansiEnds, caretEnds;
        for (size_t i = 0; i < bytes.size();) {
            int length = 0;
            decoded.push_back(kernel::utf8Character(bytes.data() + i, bytes.size() - i, length));
            kernelEnds.push_back(i += static_cast<size_t>(length));
        }
        std::vector<uint32_t> ansiCharacters;
        for (LPCSTR p = bytes.c_str(); *p;) {
            ansiCharacters.push_back(AnsiCharacter(p));
            p = AnsiNext(p);
            ansiEnds.push_back(static_cast<size_t>(p - bytes.c_str()));
        }
        for (size_t i = 0; i < bytes.size();) caretEnds.push_back(i = controls::nextChar(bytes, i));
        for (const auto &character : c.characters) expected.push_back(character.second);
        EXPECT_EQ(decoded, expected);
        EXPECT_EQ(ansiCharacters, expected);
        EXPECT_EQ(kernelEnds, ends);
        EXPECT_EQ(ansiEnds, ends);
        EXPECT_EQ(caretEnds, ends);
        EXPECT_EQ(controls::previousChar(bytes, bytes.size()), ends.end()[-2]);

        // What leaves for the desktop: valid UTF-8 of the same characters.
        std::string sanitised, latin;
        for (uint32_t cp : expected) {
            kernel::utf8Append(sanitised, cp);
            latin += cp < 0x100 ? static_cast<char>(cp) : '?';
        }
        EXPECT_EQ(kernel::utf8Sanitise(bytes), sanitised);
        EXPECT_EQ(kernel::utf8Sanitise(sanitised), sanitised) << "valid text passes unchanged";
        EXPECT_EQ(display::x11::latin1(bytes), latin);

        // The font measures the characters it was handed, one by one.
        gdi::Font &font = gdi::Font::get(gdi::Face::System);
        int apart = 0;
        for (uint32_t cp : expected) {
            std::string one;
            kernel::utf8Append(one, cp);
            apart += font.measure(one.data(), static_cast<int>(one.size()));
        }
        EXPECT_EQ(font.measure(bytes.data(), static_cast<int>(bytes.size())), apart);
    }
}

// A count that ends inside a sequence ends the character there.
TEST(Utf8, TheCountEndsASequence) {
    int length = 0;
    EXPECT_EQ(kernel::utf8Character("\xC3\xA9", 1, length), 0xC3u);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(controls::nextChar(std::string("\xC3\xA9", 2), 0), 2u);
    EXPECT_EQ(kernel::utf8Sanitise(std::string_view("\xE2\x82\xAC", 2)), "\xC3\xA2\xC2\x82");
}

// A text read up to a limit: the character the limit cuts goes whole, the
// characters before it stay, and a limit between characters cuts nothing.
TEST(Utf8, CutAtALimitEndsWithAWholeCharacter) {
    const std::string euro = "\xE2\x82\xAC", face = "\xF0\x9F\x98\x80";
    struct Case {
        std::string text, withoutCutEnd;
    } cases[] = {
        {"ab", "ab"},
        {"", ""},
        {"a" + euro, "a" + euro},
        {"a" + euro.substr(0, 1), "a"},
        {"a" + euro.substr(0, 2), "a"},
        {euro + face.substr(0, 3), euro},
        {"a\xC3", "a"},
        {"a\xC3\xA9", "a\xC3\xA9"},
        {"a\x80\x80\x80", "a\x80\x80\x80"},  // no lead byte: invalid, left to the sanitiser
    };
    for (const Case &c : cases)
        EXPECT_EQ(kernel::utf8WithoutCutEnd(c.text), c.withoutCutEnd) << c.text;

    const std::string text = "a" + euro + face;  // bytes 1-3 and 4-7
    size_t expected[] = {0, 1, 1, 1, 4, 4, 4, 4, 8, 8};
    for (size_t max = 0; max < std::size(expected); max++)
        EXPECT_EQ(kernel::utf8Prefix(text, max), text.substr(0, expected[max])) << max;
}

}  // namespace
