// The profile store's semantics, checked against the file's exact bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Fixture for calls made inside the test process: each test gets a temporary directory and WININI
// points at win.ini in it. SetUp makes no file, so a test begins without a profile until it puts
// one. WININI belongs to the whole process and stays set after a test; the next SetUp overwrites
// it.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir + "/win.ini";
        setenv("WININI", file.c_str(), 1);
    }

    static void put(const std::string &path, const std::string &bytes) { putFile(path, bytes); }
    static std::string bytesOf(const std::string &path) { return fileBytes(path); }
    // Guards the end of the buffer by allocating one byte more than the call is told of and
    // filling it all with '#'. With size 4 the buffer has 5 bytes, and buffer[4] must still be '#'
    // afterwards. The text returned ends at the first zero, so size must be at least 1 for the
    // call to have room to end it; result, when given, takes the call's own count.
    static std::string get(const char *section, const char *key, const char *fallback = "<none>",
                           int size = 256, int *result = nullptr) {
        std::vector<char> buffer(size_t(size) + 1, '#');
        int n = GetProfileString(section, key, fallback, buffer.data(), size);
        if (result) *result = n;
        EXPECT_EQ(buffer[size_t(size)], '#') << "wrote past the buffer";
        return buffer.data();
    }

    TempDir temp{"profile"};
    // Members are initialised in the order they are declared, so temp has to stay above dir, which
    // copies its path.
    std::string dir = temp.path, file;
};

// ------------------------------------------------------------ reading

struct ReadCase {
    const char *name;
    std::string file;  // "" with missing = true: no file at all
    bool missing;
    const char *section, *key;
    // The buffer size told to the call, ending zero included.
    int size;
    std::string expected;
};

TEST_F(Profile, ReadsTheFirstMatchOrTheDefault) {
    const ReadCase cases[] = {
        {"missing file", "", true, "s", "k", 64, "<none>"},
        {"missing section", "[t]\nk=v\n", false, "s", "k", 64, "<none>"},
        {"missing key", "[s]\nj=v\n", false, "s", "k", 64, "<none>"},
        {"A to Z folded", "[ForkOpen]\nDoc=a\n", false, "FORKOPEN", "dOC", 64, "a"},
        {"only A to Z folded", "[s]\n\xC3\x84=1\n", false, "s", "\xC3\xA4", 64, "<none>"},
        {"blanks and tabs trimmed", " \t[ s ]\t\n \t k \t=\t v w \t\n", false, "s", "k", 64, "v w"},
        {"comment is no key", "[s]\n;k=v\n", false, "s", ";k", 64, "<none>"},
        {"empty value is a value", "[s]\nk=\n", false, "s", "k", 64, ""},
        {"= and ; inside the value", "[s]\nk=a=b ; c\n", false, "s", "k", 64, "a=b ; c"},
        {"CR LF", "[s]\r\nk=v\r\n", false, "s", "k", 64, "v"},
        {"BOM", "\xEF\xBB\xBF[s]\nk=v\n", false, "s", "k", 64, "v"},
        {"no final newline", "[s]\nk=v", false, "s", "k", 64, "v"},
        {"first duplicate key", "[s]\nk=1\nK=2\n", false, "s", "k", 64, "1"},
        {"first duplicate section", "[s]\nk=1\n[S]\nk=2\nj=3\n", false, "s", "j", 64, "<none>"},
        {"key before any section", "k=1\n[s]\n", false, "s", "k", 64, "<none>"},
        {"unterminated header", "[broken\nk=1\n", false, "broken", "k", 64, "<none>"},
        {"no key before =", "[s]\n=v\n", false, "s", "", 64, "<none>"},
        {"NUL ends the value", "[s]\nk=ab\0cd\n"s, false, "s", "k", 64, "ab"},
        {"cut to size less one", "[s]\nk=abcdef\n", false, "s", "k", 4, "abc"},
        {"size one", "[s]\nk=abcdef\n", false, "s", "k", 1, ""},
        {"default cut too", "", true, "s", "k", 3, "<n"},
        {"one pair of quotes dropped", "[s]\nk=\"WRITE.EXE NOTEPAD.EXE\"\n", false, "s", "k", 64,
         "WRITE.EXE NOTEPAD.EXE"},
        {"only one pair", "[s]\nk= \"\"yes\"\" \n", false, "s", "k", 64, "\"yes\""},
        {"quotes only around the whole", "[s]\nk=\"a\" b\n", false, "s", "k", 64, "\"a\" b"},
        {"a lone quote kept", "[s]\nk=\"\n", false, "s", "k", 64, "\""},
        {"CR-only line endings", "[t]\rk=1\r[s]\rj=2\rk=v\r", false, "s", "k", 64, "v"},
        {"a CR inside a line of an LF file", "[s]\nk=a\rb\n", false, "s", "k", 64, "a\rb"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, so that a case marked missing really runs without a
        // file. Removing a file that is not there is no error.
        fs::remove(file);
        if (!c.missing) put(file, c.file);
        int n = -1;
        EXPECT_EQ(get(c.section, c.key, "<none>", c.size, &n), c.expected);
        // The count is the length of the text as cut, without its ending zero.
        EXPECT_EQ(n, int(c.expected.size()));
    }
}

// A file is read in pieces: lines that span two of them, a line longer
// than many, a section's copy far into the file and CR-only endings found
// at the file's end all read as in a small file.
TEST_F(Profile, ReadsALargeFileAcrossItsPieces) {
    std::string keys;
    // 20000 lines in CR LF make 397780 bytes: 11 fixed characters in each line plus its number
    // twice.
    for (int i = 0; i < 20000; i++) keys += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
    const std::string longValue(300000, 'v');
    struct Large {
        const char *name;
        std::string file;
        const char *section, *key;
        std::string expected;
    } cases[] = {
        {"the last key, no final newline", "[s]\r\n" + keys + "last=end", "s", "last", "end"},
        {"a key of the middle", "[s]\r\n" + keys, "S", "KEY12345", "value12345"},
        {"a line longer than many pieces", "[s]\nlong=" + longValue + "\nk=after\n", "s", "long", longValue},
        {"the key after it", "[s]\nlong=" + longValue + "\nk=after\n", "s", "k", "after"},
        {"a later copy stays unread", "[s]\r\n" + keys + "[s]\r\nlast=2\r\n", "s", "last", "<none>"},
        {"a first copy far in", "[t]\r\n" + keys + "[s]\r\nk=1\r\n[s]\r\nk=2\r\n", "s", "k", "1"},
        {"CR-only endings", "[t]\r" + std::string(200000, 'x') + "\r[s]\rk=v\r", "s", "k", "v"},
    };
    for (const Large &c : cases) {
        SCOPED_TRACE(c.name);
        put(file, c.file);
        // The size is exactly the value plus its zero, so a value that lost even one character, or
        // a buffer need counted one too high, would show.
        EXPECT_EQ(get(c.section, c.key, "<none>", int(c.expected.size()) + 1), c.expected);
    }
    // key7 now stands both near the start and as the last line. The section listing must keep the
    // first value and not add the second.
    put(file, "[s]\r\n" + keys + "key7=again\r\n");
    std::vector<char> section(keys.size() + 2);
    int n = GetProfileSection("s", section.data(), int(section.size()));
    std::string listed(section.data(), size_t(n));
    // Each entry ends in a zero and the count leaves out the extra zero that closes the list. With
    // zeros turned into newlines, the n bytes can be compared with the file's own lines once their
    // CRs are gone.
    std::replace(listed.begin(), listed.end(), '\0', '\n');
    std::string expected = keys;
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(listed, expected) << "each key once, with its first value";
}

// A list is names or lines each ended by a zero, with one more zero after the last. The expected
// text holds those zeros itself, so it has to be written with the s suffix.
struct ListCase {
    const char *name;
    std::string file;
    int size;
    std::string expected;  // the buffer up to and including the final zero
    bool cut = false;      // the list did not fit: the answer is size - 2
};

// Each case's file read by the call into a buffer of the case's size.
template <size_t N>
void expectLists(const ListCase (&cases)[N], int (*read)(char *buffer, int size)) {
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        putFile(getenv("WININI"), c.file);
        std::vector<char> buffer(size_t(c.size) + 1, '#');
        int n = read(buffer.data(), c.size);
        // Compares raw bytes by length, not as C strings, so zeros in the middle and the zero fill
        // after a cut list are checked too.
        EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected);
        // A list that fits counts all but its last zero: "a\0\0" gives 2. A cut list gives size -
        // 2 however much of the buffer holds names: with size 11 only "alpha" fits, yet the answer
        // is 9. With size 1 that would be -1, so it is held at 0.
        EXPECT_EQ(n, c.cut ? std::max(0, c.size - 2) : std::max(0, int(c.expected.size()) - 1));
        EXPECT_EQ(buffer[size_t(c.size)], '#');
    }
}

// "alpha" and "Beta" take 6 and 5 bytes with their zeros, and the closing zero makes 12. At size
// 12 both names fit and gamma is dropped; at 11 Beta is dropped whole rather than shortened, and
// the rest of the buffer is zeros. ALPHA is the same key as alpha, so it is not listed again.
TEST_F(Profile, ListsKeyNamesInFileOrderAndOnlyWholeNames) {
    const std::string abc = "[s]\nalpha=1\n; beta=0\nBeta=2\ngamma=3\nALPHA=4\n[t]\nz=1\n";
    const ListCase cases[] = {
        {"all, once each, own case", abc, 64, "alpha\0Beta\0gamma\0\0"s},
        {"exactly two fit", abc, 12, "alpha\0Beta\0\0"s, true},
        {"one short of two", abc, 11, "alpha\0\0\0\0\0\0"s, true},
        {"none fits", abc, 6, "\0\0\0\0\0\0"s, true},
        {"size one", abc, 1, "\0"s, true},
        {"empty section", "[s]\n[t]\nz=1\n", 8, "\0"s},
        {"first of duplicate sections", "[s]\na=1\n[s]\nb=2\n", 8, "a\0\0"s},
        {"missing section gives the default", "[t]\nz=1\n", 16, "<none>\0"s},
    };
    expectLists(cases, [](char *buffer, int size) { return GetProfileString("s", nullptr, "<none>", buffer, size); });
}

// The section read in one go: each key once, with the value a read of it
// gives, cut as the key list is cut.
TEST_F(Profile, ListsASectionsKeysWithTheirValues) {
    const std::string abc = "[s]\nalpha = 1 \n; beta=0\nBeta=2\ngamma=\nALPHA=4\n[t]\nz=1\n";
    const ListCase cases[] = {
        {"all, once each, first value", abc, 64, "alpha=1\0Beta=2\0gamma=\0\0"s},
        {"exactly two fit", abc, 16, "alpha=1\0Beta=2\0\0"s, true},
        {"one short of two", abc, 15, "alpha=1\0\0\0\0\0\0\0\0"s, true},
        {"none fits", abc, 8, "\0\0\0\0\0\0\0\0"s, true},
        {"empty section", "[s]\n[t]\nz=1\n", 8, "\0"s},
        {"first of duplicate sections", "[s]\na=1\n[s]\nb=2\n", 8, "a=1\0\0"s},
        {"missing section is empty", "[t]\nz=1\n", 16, "\0"s},
    };
    expectLists(cases, [](char *buffer, int size) { return GetProfileSection("S", buffer, size); });
    unlink(file.c_str());
    // Three '#' and a zero; the call is told of three bytes. Without a file it must still write an
    // empty list, closed by two zeros, over the first two.
    char none[4] = "###";
    EXPECT_EQ(GetProfileSection("s", none, 3), 0);
    EXPECT_EQ(std::string(none, 2), "\0\0"s);
}

// Blanks and tabs go from the end of the default but not from its start. When a key list falls
// back on the default, the text is trimmed the same way and closed as a list: "d  " leaves "d" and
// two zeros, with a count of 1.
TEST_F(Profile, ADefaultLosesItsTrailingBlanks) {
    put(file, "[s]\nk=v\n");
    EXPECT_EQ(get("s", "missing", " d e \t "), " d e");
    EXPECT_EQ(get("t", "k", "d  "), "d");
    std::vector<char> list(16, '#');
    EXPECT_EQ(GetProfileString("t", nullptr, "d  ", list.data(), 16), 1);
    EXPECT_EQ(std::string(list.data(), 3), "d\0\0"s);
}

// A null buffer with a size and a real buffer with size 0 both give 0. In the second case not even
// an ending zero may be written, which the untouched '#' shows.
TEST_F(Profile, NoBufferCopiesNothing) {
    put(file, "[s]\nk=v\n");
    EXPECT_EQ(GetProfileString("s", "k", "d", nullptr, 10), 0);
    char one = '#';
    EXPECT_EQ(GetProfileString("s", "k", "d", &one, 0), 0);
    EXPECT_EQ(one, '#');
}

// ------------------------------------------------------------ writing

struct WriteCase {
    const char *name;
    std::string before;  // "\x01" for no file
    const char *section, *key, *value;
    std::string after;
    std::string reads;  // what the key reads back as
};

// The whole file is compared, so a stray change anywhere fails. Replacing puts new text just over
// the value: in "  k = old ; x  " the blanks on both sides stay, and "; x" goes because it is part
// of the value. Added lines take the file's own line ending, and a file without a final newline
// still has none afterwards: "[a]\nx=1" becomes "[a]\nx=1\ny=2".
TEST_F(Profile, WritesOneChangeAndKeepsEveryOtherByte) {
    // Marks a case that starts without a file; an empty string cannot, since an empty file is a
    // case of its own.
    const std::string none = "\x01";
    const WriteCase cases[] = {
        {"no file", none, "s", "k", "v", "[s]\nk=v\n", "v"},
        {"empty file", "", "s", "k", "v", "[s]\nk=v\n", "v"},
        {"names trimmed", none, " s\t", "\tk ", "v", "[s]\nk=v\n", "v"},
        {"replaced where it stands", "; top\n[s]\n  k = old ; x  \nj=1\n", "s", "k", "new",
         "; top\n[s]\n  k = new  \nj=1\n", "new"},
        {"file's case kept", "[Sec]\nKEY=1\n", "sec", "key", "2", "[Sec]\nKEY=2\n", "2"},
        {"after the last key line", "[a]\nx=1\n\n; note\n[b]\ny=2\n", "a", "z", "3",
         "[a]\nx=1\nz=3\n\n; note\n[b]\ny=2\n", "3"},
        {"after the header of a keyless section", "[a]\n; c\n[b]\n", "a", "z", "3",
         "[a]\nz=3\n; c\n[b]\n", "3"},
        {"new section at the end", "[a]\nx=1\n\n", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n", "2"},
        {"CR LF kept for a key", "[a]\r\nx=1\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n", "2"},
        {"CR LF kept for a section", "[a]\r\nx=1\r\n", "b", "y", "2",
         "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "2"},
        {"no final newline, replace", "[a]\nx=1", "a", "x", "5", "[a]\nx=5", "5"},
        {"no final newline, add key", "[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2", "2"},
        {"no final newline, add section", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n[b]\ny=2", "2"},
        {"empty text keeps the key", "[a]\nx=1\n", "a", "x", "", "[a]\nx=\n", ""},
        {"empty value filled", "[a]\nx=\n", "a", "x", "v", "[a]\nx=v\n", "v"},
        {"line breaks become blanks", "[a]\n", "a", "x", "p\r\nq\nr", "[a]\nx=p  q r\n", "p  q r"},
        {"first duplicate key", "[a]\nx=1\nX=2\n", "a", "x", "9", "[a]\nx=9\nX=2\n", "9"},
        {"first duplicate section", "[a]\n[A]\ny=1\n", "a", "y", "2", "[a]\ny=2\n[A]\ny=1\n", "2"},
        {"only a BOM", "\xEF\xBB\xBF", "s", "k", "v", "\xEF\xBB\xBF[s]\nk=v\n", "v"},
        {"BOM kept", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "2", "\xEF\xBB\xBF[s]\nk=2\n", "2"},
        {"key before any section", "k=1\n", "s", "k", "2", "k=1\n[s]\nk=2\n", "2"},
        {"unterminated header is no section", "[s\n", "s", "k", "v", "[s\n[s]\nk=v\n", "v"},
        {"CR-only kept for a key", "[a]\rx=1\r", "a", "y", "2", "[a]\rx=1\ry=2\r", "2"},
        {"CR-only kept for a section", "[a]\rx=1", "b", "y", "2", "[a]\rx=1\r[b]\ry=2", "2"},
        {"a quoted value replaced whole", "[a]\nx=\"1 2\"\n", "a", "x", "3", "[a]\nx=3\n", "3"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        if (c.before != none) put(file, c.before);
        EXPECT_TRUE(WriteProfileString(c.section, c.key, c.value));
        EXPECT_EQ(bytesOf(file), c.after);
        EXPECT_EQ(get(c.section, c.key), c.reads);
    }
}

// Names that would read back as something else are refused: a key with "=", a key starting with
// "[" or ";", a section with "]", a line break in either, or nothing left after trimming. The last
// case matters for deletes: an empty key is an error and must not be taken for a null key, which
// would delete the section.
TEST_F(Profile, RefusesWhatWouldBreakTheStructure) {
    struct Refused {
        const char *section, *key, *text;
    };
    const Refused cases[] = {
        {"s", "", "v"},    {"s", " \t", "v"},  {"s", "a=b", "v"}, {"s", "[k", "v"},
        {"s", ";k", "v"},  {"s", "k\nj", "v"}, {"s", "k\r", "v"}, {"a]b", "k", "v"},
        {"a\nb", "k", "v"}, {"", "k", "v"},    {nullptr, "k", "v"}, {nullptr, nullptr, nullptr},
        {"", nullptr, nullptr}, {"s", "", nullptr},
    };
    const std::string before = "[s]\nk=1\n";
    for (const Refused &c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + " / " + (c.key ? c.key : "(null)"));
        put(file, before);
        EXPECT_FALSE(WriteProfileString(c.section, c.key, c.text));
        EXPECT_EQ(bytesOf(file), before);
        // Again without a file: the refusal has to come before anything is created.
        fs::remove(file);
        EXPECT_FALSE(WriteProfileString(c.section, c.key, c.text));
        EXPECT_FALSE(fs::exists(file));
    }
}

struct DeleteCase {
    const char *name;
    std::string before;
    const char *section, *key;  // a null key: the whole section
    std::string after;
};

// The two deletes reach differently far. Deleting a key removes each of its lines, but in the
// first copy of the section alone, so k=5 under the second [s] stays. Deleting a section removes
// every copy with the comments inside, since a copy left behind would become the one that reads
// find.
TEST_F(Profile, ANullTextDeletesTheKeyAndANullKeyTheSection) {
    const DeleteCase cases[] = {
        {"every line of the key in the section read", "[s]\nk=1\nj=2\n K =3\n[t]\nk=4\n[s]\nk=5\n", "S", "k",
         "[s]\nj=2\n[t]\nk=4\n[s]\nk=5\n"},
        {"the last line, unterminated", "[s]\nj=1\nk=1", "s", "k", "[s]\nj=1\n"},
        {"CR LF", "[s]\r\nk=1\r\nj=2\r\n", "s", "k", "[s]\r\nj=2\r\n"},
        {"CR only", "[s]\rk=1\rj=2\r", "s", "k", "[s]\rj=2\r"},
        {"every copy of the section, comments and all", "; top\n[s]\nk=1\n; c\n[t]\nx=1\n[ S ]\nk=2\n", "s",
         nullptr, "; top\n[t]\nx=1\n"},
        {"the BOM stays", "\xEF\xBB\xBF[s]\nk=1\n[t]\n", "s", nullptr, "\xEF\xBB\xBF[t]\n"},
        {"a missing key", "[s]\nj=1\n", "s", "k", "[s]\nj=1\n"},
        {"a missing section", "[t]\nk=1\n", "s", nullptr, "[t]\nk=1\n"},
        {"a key outside the section", "[t]\nk=1\n", "s", "k", "[t]\nk=1\n"},
    };
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        put(file, c.before);
        struct stat before, after;
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        EXPECT_TRUE(WriteProfileString(c.section, c.key, nullptr));
        EXPECT_EQ(bytesOf(file), c.after);
        // Gone: the key reads as missing, or the section lists as missing.
        EXPECT_EQ(get(c.section, c.key), "<none>");
        // Nothing to delete: the file is not even replaced.
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        // A change puts a new file in place of the old, so the inode differs exactly when the
        // bytes do.
        EXPECT_EQ(after.st_ino == before.st_ino, c.after == c.before);
    }
    // No file: nothing is made, not even its directory.
    std::string deep = dir + "/missing/win.ini";
    setenv("WININI", deep.c_str(), 1);
    EXPECT_TRUE(WriteProfileString("s", "k", nullptr));
    EXPECT_TRUE(WriteProfileString("s", nullptr, nullptr));
    EXPECT_FALSE(fs::exists(dir + "/missing"));
}

// ------------------------------------------------------------ where and when

TEST_F(Profile, FollowsTheEnvironmentOnEveryCall) {
    std::string other = dir + "/other.ini";
    put(file, "[s]\nk=first\n");
    put(other, "[s]\nk=second\n");
    EXPECT_EQ(get("s", "k"), "first");
    setenv("WININI", other.c_str(), 1);
    EXPECT_EQ(get("s", "k"), "second");

    unsetenv("WININI");
    // This leads to dir/win.ini, the file written first, so "first" coming back shows that WININI
    // no longer counts.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(get("s", "k"), "first");

    // Set but empty counts as not set, and the search goes on to HOME. The write also has to
    // create .config there.
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", dir.c_str(), 1);
    EXPECT_TRUE(WriteProfileString("s", "k", "home"));
    EXPECT_EQ(bytesOf(dir + "/.config/win.ini"), "[s]\nk=home\n");
    EXPECT_EQ(get("s", "k"), "home");

    // A relative XDG_CONFIG_HOME is ignored, wherever the program runs.
    std::string cwd = fs::current_path();
    // From inside dir the relative path would lead to a real file with its own value, so following
    // it by mistake would read "relative" and not "home".
    ASSERT_EQ(chdir(dir.c_str()), 0);
    fs::create_directory(dir + "/relative");
    put(dir + "/relative/win.ini", "[s]\nk=relative\n");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(get("s", "k"), "home");
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    unsetenv("XDG_CONFIG_HOME");
}

// Nothing of the file is kept between reads: a change that keeps its
// inode, size and time stamp alike is seen at once.
TEST_F(Profile, EveryReadSeesTheFileAsItIsNow) {
    // Sets the modification time to a fixed second plus nsec and leaves the access time alone.
    auto stampAt = [&](long nsec) {
        timespec times[2] = {{0, UTIME_OMIT}, {1000000000, nsec}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    put(file, "[s]\nk=1\n");
    stampAt(100);
    EXPECT_EQ(get("s", "k"), "1");
    // Opening for both input and output overwrites in place: no truncation and no new inode, and
    // the text is again 8 bytes. The unnamed stream closes at the end of the statement, so the
    // bytes are in the file before the time is set back.
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << "[s]\nk=2\n";
    stampAt(100);
    EXPECT_EQ(get("s", "k"), "2");
}

TEST_F(Profile, AReadNeverWrites) {
    std::string deep = dir + "/missing/win.ini";
    setenv("WININI", deep.c_str(), 1);
    EXPECT_EQ(get("s", "k"), "<none>");
    char list[8];
    GetProfileString("s", nullptr, "", list, sizeof list);
    EXPECT_FALSE(fs::exists(dir + "/missing"));
}

// ------------------------------------------------------------ bad files

TEST_F(Profile, BadFilesReadAndThenWrittenKeepTheirBytes) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240601);
    std::string noise(4096, '\0');
    for (char &c : noise) c = char(random());
    struct BadFile {
        const char *name;
        std::string bytes;
        const char *key;
        std::string reads;
    };
    const BadFile cases[] = {
        {"empty", "", "k", "<none>"},
        {"single NUL", "\0"s, "k", "<none>"},
        {"NUL inside a line", "[s]\nk=a\0b\nj\0=2\nj=3\n"s, "j", "3"},
        {"no final newline", "[s]\nk=v", "k", "v"},
        {"CR LF", "[s]\r\nk=v\r\n", "k", "v"},
        {"BOM", "\xEF\xBB\xBF[s]\nk=v\n", "k", "v"},
        {"1 MB line", "[s]\nk=" + std::string(1 << 20, 'x') + "\nj=2\n", "j", "2"},
        {"key before any section", "k=0\n[s]\nj=1\n", "k", "<none>"},
        {"unterminated header", "[s]\nk=1\n[broken\nk=2\n", "k", "1"},
        {"= with no key", "[s]\n=v\nk=1\n", "k", "1"},
        {"duplicates", "[s]\nk=1\nk=2\n[s]\nk=3\n", "k", "1"},
        {"random bytes", noise, "k", ""},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        put(file, c.bytes);
        std::string value = get("s", c.key);
        // No particular value is expected from the noise; for that case it matters that the reads
        // return and that the write below keeps the bytes.
        if (std::string(c.name) != "random bytes") {
            EXPECT_EQ(value, c.reads);
        }
        EXPECT_EQ(get("s", "k", "<none>", 1), "");
        get("s", nullptr);

        ASSERT_TRUE(WriteProfileString("added", "new", "1"));
        std::string after = bytesOf(file);
        // The new file is the old one with one run of text inserted.
        ASSERT_GT(after.size(), c.bytes.size());
        // If the old bytes are all there around one insertion, cutting the grown length out after
        // the common start gives the old file back. "[s]\nk=v" has 7 bytes and gains 14,
        // "\n[added]\nnew=1", so the prefix is 7 and the cut leaves the original.
        size_t grown = after.size() - c.bytes.size(), prefix = 0;
        while (prefix < c.bytes.size() && after[prefix] == c.bytes[prefix]) prefix++;
        EXPECT_EQ(after.substr(0, prefix) + after.substr(prefix + grown), c.bytes);
        EXPECT_NE(after.substr(prefix, grown).find("new=1"), std::string::npos);
        EXPECT_EQ(get("added", "new"), "1");
    }
}

// ------------------------------------------------------------ the file on disk

TEST_F(Profile, ALinkStaysALinkAndModeBitsStay) {
    fs::create_directory(dir + "/real");
    std::string target = dir + "/real/win.ini";
    put(target, "[s]\nk=1\n");
    // An unusual mode, so that a new file with default permissions could not pass for the old one.
    chmod(target.c_str(), 0604);
    // The target is relative and is resolved from the link's own directory, not from where the
    // test runs.
    fs::create_symlink("real/win.ini", file);

    EXPECT_TRUE(WriteProfileString("s", "k", "2"));
    // Renaming a new file onto the link's name would turn the link into a plain file and leave the
    // target with its old text. The write has to go to the file the link leads to.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(bytesOf(target), "[s]\nk=2\n");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(get("s", "k"), "2");
}

TEST_F(Profile, AMissingDirectoryIsCreatedForTheUserAlone) {
    std::string deep = dir + "/a/b/win.ini";
    setenv("WININI", deep.c_str(), 1);
    // With no umask the modes seen below are the ones the store asked for: 0700 for the
    // directories is its own choice, not the result of a strict mask. The mask is process-wide, so
    // it is put back right after the write.
    mode_t mask = umask(0);
    EXPECT_TRUE(WriteProfileString("s", "k", "v"));
    umask(mask);
    EXPECT_EQ(bytesOf(deep), "[s]\nk=v\n");
    for (const char *made : {"/a", "/a/b"}) {
        struct stat st;
        ASSERT_EQ(stat((dir + made).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    // A new file gets the mode the umask leaves, as any program's would.
    struct stat st;
    ASSERT_EQ(stat(deep.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

// Runs the write as a process that permission bits apply to: root ignores
// them, so as root the child drops to nobody first.  Returns the child's
// WriteProfileString result, or -1 when it could not drop its rights.
int writeAsUnprivileged(const char *section, const char *key, const char *value) {
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 77 is kept for a failed drop, apart from the 0 and 1 that carry the
        // result.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        // The exit code is the call's result, 1 for success, the reverse of the shell's custom.
        // _exit leaves without running the exit handlers or flushing the stream buffers copied
        // from the parent.
        _exit(WriteProfileString(section, key, value) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no result to give, so it counts as -1 as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return -1;
    return WEXITSTATUS(status);
}

TEST_F(Profile, UnwritablePlacesRefuseAndChangeNothing) {
    // The child may run as another user, who needs write access to the directory here. Otherwise
    // the first refusal could come from the directory and not from the file's mode.
    chmod(dir.c_str(), 0777);
    const std::string before = "[s]\nk=1\n";

    // A read-only file in a writable directory: the rename could replace
    // it, and must not.
    put(file, before);
    chmod(file.c_str(), 0444);
    // The lock is the writer's own, so that only the file's mode says no.
    put(file + ".lock", "");
    if (geteuid() == 0) {
        ASSERT_EQ(chown((file + ".lock").c_str(), 65534, 65534), 0);
    }
    int result = writeAsUnprivileged("s", "k", "2");
    if (result < 0) GTEST_SKIP() << "running as root and cannot drop to nobody: permission bits do not apply";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bytesOf(file), before);

    // A writable file in a read-only directory: no temporary file can go there.
    chmod(file.c_str(), 0666);
    chmod(dir.c_str(), 0555);
    EXPECT_EQ(writeAsUnprivileged("s", "k", "2"), 0);
    EXPECT_EQ(bytesOf(file), before);
    // The two entries are the profile and its lock; a third would be a temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    // A directory that is missing and cannot be made.
    std::string deep = dir + "/sub/win.ini";
    setenv("WININI", deep.c_str(), 1);
    EXPECT_EQ(writeAsUnprivileged("s", "k", "2"), 0);
    EXPECT_FALSE(fs::exists(dir + "/sub"));

    // The same file, writable again, takes the write: the refusals above
    // were the permissions, not the test.
    chmod(dir.c_str(), 0777);
    setenv("WININI", file.c_str(), 1);
    EXPECT_EQ(writeAsUnprivileged("s", "k", "2"), 1);
    EXPECT_EQ(bytesOf(file), "[s]\nk=2\n");
}

}  // namespace
