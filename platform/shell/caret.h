// The shell's reading of an [Extensions] command: its words, and the caret
// that stands for the opened file's name without its suffix.  Kept apart
// from winopen's main() so the reading can be tried on any command and
// name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

// Suffixes compare as the Associate dialog spells its keys, upper-cased by
// AnsiUpper: é and É are one letter to the opener as they are to the
// launcher, or a photo.jpég would never reach the JPÉG the dialog wrote.
std::string upperSuffix(std::string suffix);
bool sameSuffix(const std::string &a, const std::string &b);

// The file's suffix by the launcher's own rule: the text after the last dot
// of the base name, at most 15 characters.  Empty when there is none: no
// dot, a leading dot (.bashrc is a hidden file, not a suffix), a dot at the
// end, or more after it than a suffix name may hold.
std::string suffixOf(const std::string &name);

// The words of a command, split as a desktop entry's Exec line is: blanks
// and tabs, however many, separate words; double quotes group blanks into
// a word and are removed, and inside them a backslash makes the ", `, $ or
// \ after it an ordinary character.  A quote may open inside a word
// (--title="My notes").  Outside quotes a backslash is an ordinary
// character, as the DOS paths of WIN.INI (D:\WP\WP.EXE) need.  Nothing
// when a quote is not closed: the command's words cannot be known.
struct ExecWord {
    std::string text;
    bool quoted = false;  // held a quote: a desktop entry's field codes stay as written there
};
std::optional<std::vector<ExecWord>> splitExecWords(const std::string &command);
std::optional<std::vector<std::string>> splitWords(const std::string &command);

// One word with each caret replaced by the file's name without its
// suffix.  Linux names are case-sensitive, so where a caret is followed by
// the file's own suffix in another case (the Associate dialog writes
// "^.DOC" for letter.doc), the whole of "^.DOC" becomes the file's name as
// spelled, and the program gets a name that exists.  The suffix after a
// caret runs to the end of the word or the next caret.  suffix is
// suffixOf(file).
std::string expandCaret(const std::string &word, const std::string &file, const std::string &suffix);

// The program and arguments that open file with an [Extensions] command:
// its words, each caret in them made the file's name as above, so the
// name is one argument or part of one, never split whatever it holds.  A
// command without a caret gets the file's name as its last argument.
// Nothing when the command's words cannot be split.
std::optional<std::vector<std::string>> openingWords(const std::string &command, const std::string &file,
                                                     const std::string &suffix);

}  // namespace shell
