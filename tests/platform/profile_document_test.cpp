// The profile document on its own: texts in, what a read finds and the text
// an edit makes out.  No file is involved, so each case is one line of a
// table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/profile_document.h"
#include "kernel/profile_lines.h"
#include "kernel/profile_read.h"

using namespace std::string_literals;

namespace {

// Checks the profile text code purely on strings. Reads go through a textSource and two small
// helpers, edits and deletions through a Document that gives back the new text, which is compared
// byte for byte. The line splitter is held against a walk over the whole text. This marker stands
// for a section or key not found, so that it differs from a value that is there but blank; no row
// may use it as a real value.
const char *kMissing = "(missing)";

std::string valueOf(const std::string &text, const char *section, const char *key) {
    return profile::firstValue(profile::textSource(text), section, key).value_or(kMissing);
}

// An absent section gives the marker, while one without keys gives an empty list. The comma after
// each pair lets one string comparison check names, values and order.
std::string keysOf(const std::string &text, const char *section) {
    auto entries = profile::entries(profile::textSource(text), section);
    if (!entries) return kMissing;
    std::string out;
    for (const auto &[name, value] : *entries) out += name + "=" + value + ",";
    return out;
}

struct Read {
    const char *name;
    std::string text;
    const char *section, *key;
    std::string value;
};

TEST(ProfileDocument, FindsTheValueAReadGives) {
    // Rows with the s suffix hold NUL bytes, where a plain literal would end. A value is cut at
    // its NUL before quotes are dropped, so the row with both keeps its lone opening quote. A lone
    // CR ends a line only in a text without any LF: otherwise [s], CR, k=v is one line, a header
    // with ignored text behind it, and k is not found.
    const Read cases[] = {
        {"plain", "[s]\nk=v\n", "s", "k", "v"},
        {"A to Z folded, blanks around", " [ S ] \n\t K \t= a b \t\n", "s", "k", "a b"},
        {"the first key of a name", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        {"the first section of a name", "[s]\n[S]\nk=2\n", "s", "k", kMissing},
        {"up to a NUL", "[s]\nk=a\0b\n"s, "s", "k", "a"},
        {"CR LF", "[s]\r\nk=v\r\n", "s", "k", "v"},
        {"BOM before the header", "\xEF\xBB\xBF[s]\nk=v", "s", "k", "v"},
        {"comment", "[s]\n;k=v\n", "s", ";k", kMissing},
        {"no section yet", "k=v\n[s]\n", "s", "k", kMissing},
        {"unterminated header", "[s\nk=v\n", "s", "k", kMissing},
        {"empty text", "", "s", "k", kMissing},
        {"one pair of quotes dropped", "[s]\nk=\"\"a\"\"\n", "s", "k", "\"a\""},
        {"quotes then a NUL", "[s]\nk=\"a\0\"\n"s, "s", "k", "\"a"},
        {"CR-only lines", "\xEF\xBB\xBF[s]\rk=v\r", "s", "k", "v"},
        {"a CR in an LF file is no line end", "[s]\rk=v\n", "s", "k", kMissing},
        {"the last line without an ending", "[t]\n[s]\nj=1\nk=v", "s", "k", "v"},
        {"a first copy's key over a later copy's", "[s]\nk=1\n[t]\n[s]\nk=2\n", "s", "k", "1"},
        {"a later copy's key is never read", "[s]\nj=1\n[s]\nk=2\n", "s", "k", kMissing},
        {"blank and odd lines between", "[s]\n\n \t\n=x\n[\nnoise\n\0\nk=v\n"s, "s", "k", "v"},
        {"text after the header's ]", "[s] ; c\nk=v\n", "s", "k", "v"},
        {"a NUL in a header is no header", "[s]\n[t\0]\nk=v\n"s, "s", "k", "v"},
        {"CR LF and blanks", "[s] \r\n k = v \r\n", "s", "k", "v"},
        {"a lone CR ends the last line's value", "[s]\nk=v\r", "s", "k", "v\r"},
    };
    for (const Read &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueOf(c.text, c.section, c.key), c.value);
    }
}

TEST(ProfileDocument, ListsEachKeyNameOnceInFileOrder) {
    // Asking for S finds [s]. B=3 is left out because b came first, and ;c=0 is a comment.
    EXPECT_EQ(keysOf("[s]\nb=1\n;c=0\nA=2\nB=3\n[t]\nz=1\n", "S"), "b=1,A=2,");
    EXPECT_EQ(keysOf("[s]\n[t]\nz=1\n", "s"), "");
    EXPECT_EQ(keysOf("[t]\nz=1\n", "s"), kMissing);
}

// Lines cut from pieces of any size are the lines of the whole text, so a
// read of the file in pieces finds what a read of the text finds.
TEST(ProfileDocument, LinesInPiecesAreTheLinesOfTheWholeText) {
    const std::string texts[] = {
        "[s]\nk=v\n",          "\xEF\xBB\xBF[s]\r\nk=v\r\nj=w",   "[a]\rx=1\r\ry",
        "\r\n\r\n\n",          "[a]\nx=1\rz\n\r",            "\xEF\xBB\xBF\r",
        "no ending at all",  "\n",                          "\xEF\xBB\xBF\n[s]\r\n",
    };
    using Lines = std::vector<std::pair<std::string, std::string>>;
    for (const std::string &text : texts) {
        Lines whole;
        profile::eachLine(text, [&](std::string_view line, std::string_view content) {
            whole.emplace_back(line, content);
            return true;
        });
        std::string joined;
        // Each line keeps its ending and any BOM, so the join shows that nothing was lost before
        // this walk serves as the expected result.
        for (const auto &line : whole) joined += line.first;
        EXPECT_EQ(joined, text) << "the lines are the text";
        // Size 1 cuts at every possible place, also between a CR and its LF and inside the three
        // bytes of a BOM. A text of one byte has no smaller piece and skips the loop.
        for (size_t size = 1; size < text.size(); size++) {
            SCOPED_TRACE(testing::Message() << "[" << text << "] in pieces of " << size);
            Lines pieces;
            profile::LineSplitter::Visit visit = [&](std::string_view line, std::string_view content) {
                pieces.emplace_back(line, content);
                return true;
            };
            profile::LineSplitter splitter(visit);
            // The flag is true only for the piece that reaches the end, where a line without an
            // ending must still come out. With 8 bytes in pieces of 3, the starts are 0, 3 and 6,
            // and only 6 + 3 reaches 8.
            for (size_t at = 0; at < text.size(); at += size)
                splitter.take(std::string_view(text).substr(at, size), at + size >= text.size());
            EXPECT_EQ(pieces, whole);
        }
    }
}

struct Edit {
    const char *name;
    std::string before;
    const char *section, *key, *value;
    std::string after;
};

TEST(ProfileDocument, AnEditChangesOneValueOrAddsItsLines) {
    // A new key goes right after the section's last key, or after its header if it has none, so
    // blank lines before the next header stay put. Added lines use the text's own line ending, and
    // a text whose last line had no ending still has none afterwards.
    const Edit cases[] = {
        {"value in place", "; c\n[s]\n k = old \nj=1\n", "s", "k", "new", "; c\n[s]\n k = new \nj=1\n"},
        {"after the section's last key", "[a]\nx=1\n\n[b]\n", "a", "y", "2", "[a]\nx=1\ny=2\n\n[b]\n"},
        {"after a keyless header", "[a]\n; c\n", "a", "y", "2", "[a]\ny=2\n; c\n"},
        {"new section at the end", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n[b]\ny=2"},
        {"the file's line ending", "[a]\r\n", "b", "y", "2", "[a]\r\n[b]\r\ny=2\r\n"},
        {"into the empty text", "", " b ", " y ", "2", "[b]\ny=2\n"},
        {"after a lone BOM", "\xEF\xBB\xBF", "b", "y", "2", "\xEF\xBB\xBF[b]\ny=2\n"},
        {"CR-only lines", "[a]\rx=1\r", "a", "y", "2", "[a]\rx=1\ry=2\r"},
        {"a CR in an LF file stays in its line", "[a]\nx=1\rz\n", "a", "y", "2", "[a]\nx=1\rz\ny=2\n"},
        // A value's own blanks at an end take the place of those there.
        {"leading blanks after the =", "[s]\nk=x\n", "s", "k", " a b", "[s]\nk= a b\n"},
        {"in place of the blanks there", "[s]\nk =  old \n", "s", "k", " a", "[s]\nk = a \n"},
        {"trailing blanks", "[s]\nk=x\n", "s", "k", "a b \t", "[s]\nk=a b \t\n"},
        {"in place of those there", "[s]\nk=x  \r\nj=1\r\n", "s", "k", "a ", "[s]\nk=a \r\nj=1\r\n"},
        {"a new key", "[s]\n", "s", "k", " a ", "[s]\nk= a \n"},
    };
    for (const Edit &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(profile::Document(c.before).with(c.section, c.key, c.value), c.after);
    }
}

// A value is stored as given, its own blanks at either end too (the rows
// above show where); writing the same value again leaves every byte as it
// was, and a read gives the value without those blanks, as the platform
// reads.
TEST(ProfileDocument, AValueIsStoredAsGivenAndARewriteChangesNothing) {
    for (const std::string &before : {"[s]\nk=old\n"s, "[s]\nk = old \nj=1\n"s, "[s]\nk=\n"s, ""s}) {
        for (const std::string &value : {"a b"s, " a b"s, "a b "s, "\ta\t"s, "  "s, ""s}) {
            SCOPED_TRACE("[" + value + "] into [" + before + "]");
            std::string once = profile::Document(before).with("s", "k", value);
            // A value's end blanks replace those in the line instead of piling up: " a b" into "k
            // = old " gives "k = a b ", and a second write finds nothing to change.
            std::string twice = profile::Document(once).with("s", "k", value);
            EXPECT_EQ(twice, once);
            EXPECT_EQ(profile::Document(twice).with("s", "k", value), once);
            // For a tab, a letter and a tab, both positions are 1 and the length is 1. A value of
            // blanks alone has no such position, and substr would throw on npos.
            size_t from = value.find_first_not_of(" \t"), to = value.find_last_not_of(" \t");
            EXPECT_EQ(valueOf(once, "s", "k"), from == std::string::npos ? "" : value.substr(from, to - from + 1));
        }
    }
}

struct Deletion {
    const char *name;
    std::string before;
    const char *section, *key;  // a null key: the section
    const char *after;          // null: nothing to delete
};

TEST(ProfileDocument, ADeletionRemovesWholeLinesOnly) {
    // Deleting a key touches only the first copy of its section, the one that reads use; deleting
    // a section takes every copy, comments included, up to the next header.
    const Deletion cases[] = {
        {"key and its duplicates", "[s]\nk=1\nj=2\nK=3\n", "s", "k", "[s]\nj=2\n"},
        {"only in the section read", "[s]\nk=1\n[s]\nk=2\n", "s", "k", "[s]\n[s]\nk=2\n"},
        {"comments and blanks stay", "[s]\n; k=0\n\nk=1\n", "s", "k", "[s]\n; k=0\n\n"},
        {"missing key", "[s]\nj=1\n", "s", "k", nullptr},
        {"section to the next header", "[a]\n[s]\nk=1\n;c\n[b]\nx=1\n", "s", nullptr, "[a]\n[b]\nx=1\n"},
        {"every copy", "[s]\n[t]\n[S]\nk=1", "s", nullptr, "[t]\n"},
        {"BOM stays", "\xEF\xBB\xBF[s]\r\nk=1\r\n", "s", nullptr, "\xEF\xBB\xBF"},
        {"missing section", "[t]\n", "s", nullptr, nullptr},
    };
    for (const Deletion &c : cases) {
        SCOPED_TRACE(c.name);
        profile::Document d(c.before);
        auto after = c.key ? d.withoutKey(c.section, c.key) : d.withoutSection(c.section);
        // No result means that nothing matched, which is not the same as a deletion that leaves an
        // empty text.
        EXPECT_EQ(after.has_value(), c.after != nullptr);
        if (after && c.after) {
            EXPECT_EQ(*after, c.after);
        }
    }
}

TEST(ProfileDocument, RefusesNamesThatWouldNotReadBack) {
    EXPECT_EQ(profile::refusal("s", "k"), "");
    // Such names would change meaning once written: key a=b with value v would read back as a with
    // value b=v, ;k would become a comment, and a] would close its header early.
    for (auto [section, key] : std::vector<std::pair<const char *, const char *>>{
             {"", "k"}, {"a]", "k"}, {"a\nb", "k"}, {"s", " "}, {"s", "a=b"}, {"s", "[k"}, {"s", ";k"}, {"s", "k\r"}})
        EXPECT_NE(profile::refusal(section, key), "") << section << " / " << key;
    // A deletion of a section asks only for a good section name.
    EXPECT_EQ(profile::refusal("s", std::nullopt), "");
    EXPECT_NE(profile::refusal("a]", std::nullopt), "");
}

}  // namespace
