// The opener's reading of an [Extensions] command into the program and its
// arguments: the words split as a desktop entry's Exec line, the caret made
// the file's name inside its word, and the name never split.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/caret.h"

namespace {

using Words = std::vector<std::string>;

struct Case {
    std::string command;
    std::string file;
    std::optional<Words> words;  // nothing: refused
};

std::optional<Words> open(const Case &c) {
    return shell::openingWords(c.command, c.file, shell::suffixOf(c.file));
}

TEST(OpeningWords, SplitLikeAnExecLine) {
    const std::string a = "/home/me/a.xyz";
    const Case cases[] = {
        // Options before the caret stay arguments of their own.
        {"recA --new-window ^.xyz", a, Words{"recA", "--new-window", a}},
        {"recA --new-window -n 2 ^.XYZ", a, Words{"recA", "--new-window", "-n", "2", a}},
        // Quotes group and are removed, whole or inside a word.
        {"recA \"--title=My notes\" ^.xyz", a, Words{"recA", "--title=My notes", a}},
        {"recA --title=\"My notes\" ^.xyz", a, Words{"recA", "--title=My notes", a}},
        {"\"/opt/my editor/edit\" ^.xyz", a, Words{"/opt/my editor/edit", a}},
        {"recA \"\" ^.xyz", a, Words{"recA", "", a}},
        {"recA \"^.xyz\"", a, Words{"recA", a}},
        // Inside quotes a backslash makes ", `, $ and \ ordinary; before
        // anything else, and outside quotes, it is itself.
        {"recA \"say \\\"hi\\\" \\`id\\` \\$HOME \\\\ \\n\" ^.xyz", a,
         Words{"recA", "say \"hi\" `id` $HOME \\ \\n", a}},
        {"D:\\WP\\WP.EXE /x ^.XYZ", a, Words{"D:\\WP\\WP.EXE", "/x", a}},
        // Runs of blanks and tabs separate; a trailing blank adds nothing.
        {"crec  ^.XYZ", a, Words{"crec", a}},
        {" \tcrec \t ^.xyz \t", a, Words{"crec", a}},
        {"crec ", a, Words{"crec", a}},
        // No caret: the name is the last argument.
        {"recA --new-window", a, Words{"recA", "--new-window", a}},
        // The caret inside a word, a second caret, another suffix after it.
        {"recA --in=^.xyz --out=^.bak", a, Words{"recA", "--in=" + a, "--out=/home/me/a.bak"}},
        {"recA ^.xyz ^.XYZ", a, Words{"recA", a, a}},
        {"recA ^.xyz^.xyz", a, Words{"recA", a + a}},
        {"recA ^.txt", a, Words{"recA", "/home/me/a.txt"}},
        {"recA ^", a, Words{"recA", "/home/me/a"}},
        // The file's name is never split nor read, whatever it holds.
        {"recA ^.xyz", "/home/me/my \"letter\"; $(id) 'q' \\ ^.xyz",
         Words{"recA", "/home/me/my \"letter\"; $(id) 'q' \\ ^.xyz"}},
        {"recA", "/home/me/my letter.xyz", Words{"recA", "/home/me/my letter.xyz"}},
        {"recA \"--file=^.xyz\"", "/home/me/two  blanks.xyz",
         Words{"recA", "--file=/home/me/two  blanks.xyz"}},
        // A quote that is not closed: the words cannot be known.
        {"recA \"--title=My notes ^.xyz", a, std::nullopt},
        {"recA ^.xyz \"", a, std::nullopt},
        {"recA \"a\\\"", a, std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(open(c), c.words) << c.command << " for " << c.file;
}

TEST(OpeningWords, LongCommandsAreWhole) {
    std::string option = "--" + std::string(10000, 'o');
    std::string file = "/home/me/" + std::string(5000, 'f') + ".xyz";
    EXPECT_EQ(open({"recA " + option + " ^.xyz", file, {}}), (Words{"recA", option, file}));
}

}  // namespace

// The opener finds a file's suffix by the launcher's rule, so that a file
// reaches the association the dialog wrote for it and no other.
TEST(OpeningWords, TheSuffixByTheLaunchersRule) {
    const struct {
        const char *file, *suffix;
    } cases[] = {
        {"/d/report.docx", "docx"},
        {"/d/archive.tar.gz", "gz"},
        {"/d/page.markdown", "markdown"},
        {"/d/photo.jpég", "jpég"},
        {"/d/x.fifteenletters15", "fifteenletters15"},  // 16: none
        {"/d/x.fifteenletterz", "fifteenletterz"},
        {"/d/x.ééééééééééééééé", "ééééééééééééééé"},  // 15 characters, 30 bytes
        {"/home/me/.bashrc", ""},
        {"/home/me/LETTER.", ""},
        {"/home/my.dir/README", ""},
        {"README", ""},
    };
    for (const auto &c : cases) {
        std::string expected = c.suffix;
        if (expected == "fifteenletters15") expected = "";
        EXPECT_EQ(shell::suffixOf(c.file), expected) << c.file;
    }
}

// A suffix beyond A to Z: the dialog writes its caret in capitals, and the
// caret still names the whole file.
TEST(OpeningWords, ACaretInCapitalsBeyondAToZ) {
    const std::string photo = "/d/photo.jpég";
    EXPECT_EQ(open({"viewer ^.JPÉG", photo, {}}), (Words{"viewer", photo}));
    EXPECT_EQ(open({"viewer ^.jpég", photo, {}}), (Words{"viewer", photo}));
    EXPECT_EQ(open({"viewer ^.JPEG", photo, {}}), (Words{"viewer", "/d/photo.JPEG"}));
}
