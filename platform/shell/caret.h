// The shell's reading of an [Extensions] command: its words, and the caret
// that stands for the opened file's name without its suffix.  Kept apart
// from winopen's main() so the reading can be tried on any command and
// name.  A header only: every .cpp file of this folder is a tool of its own.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace shell {

// Suffixes compare as the Associate dialog spells its keys, upper-cased by
// AnsiUpper: é and É are one letter to the opener as they are to the
// launcher, or a photo.jpég would never reach the JPÉG the dialog wrote.
inline std::string upperSuffix(std::string suffix) {
    AnsiUpper(suffix.data());
    return suffix;
}

inline bool sameSuffix(const std::string &a, const std::string &b) { return upperSuffix(a) == upperSuffix(b); }

// The file's suffix by the launcher's own rule: the text after the last dot
// of the base name, at most 15 characters.  Empty when there is none: no
// dot, a leading dot (.bashrc is a hidden file, not a suffix), a dot at the
// end, or more after it than a suffix name may hold.
inline std::string suffixOf(const std::string &name) {
    const size_t kSuffixChars = 15;
    size_t base = name.rfind('/');
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= base) return "";
    std::string suffix = name.substr(dot + 1);
    size_t characters = 0;
    for (const char *p = suffix.c_str(); *p; p = AnsiNext(p)) characters++;
    return characters > kSuffixChars ? "" : suffix;
}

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

inline std::optional<std::vector<ExecWord>> splitExecWords(const std::string &command) {
    std::vector<ExecWord> words;
    ExecWord word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < command.size(); i++) {
        char c = command[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < command.size() &&
                       std::string("\"`$\\").find(command[i + 1]) != std::string::npos) {
                word.text += command[++i];
            } else {
                word.text += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word = ExecWord{};
            inWord = false;
        } else {
            inWord = true;
            if (c == '"') quoted = word.quoted = true;
            else word.text += c;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(word);
    return words;
}

inline std::optional<std::vector<std::string>> splitWords(const std::string &command) {
    std::optional<std::vector<ExecWord>> split = splitExecWords(command);
    if (!split) return std::nullopt;
    std::vector<std::string> words;
    for (ExecWord &w : *split) words.push_back(std::move(w.text));
    return words;
}

// One word with each caret replaced by the file's name without its
// suffix.  Linux names are case-sensitive, so where a caret is followed by
// the file's own suffix in another case (the Associate dialog writes
// "^.DOC" for letter.doc), the whole of "^.DOC" becomes the file's name as
// spelled, and the program gets a name that exists.  The suffix after a
// caret runs to the end of the word or the next caret.  suffix is
// suffixOf(file).
inline std::string expandCaret(const std::string &word, const std::string &file,
                               const std::string &suffix) {
    std::string stem = file.substr(0, file.size() - suffix.size() - 1);
    std::string out;
    size_t at = 0;
    for (size_t caret; (caret = word.find('^', at)) != std::string::npos;) {
        out += word.substr(at, caret - at);
        size_t after = caret + 1;
        size_t end = word.find('^', after);
        if (end == std::string::npos) end = word.size();
        if (word.compare(after, 1, ".") == 0 && sameSuffix(word.substr(after + 1, end - after - 1), suffix)) {
            out += file;
            at = end;
        } else {
            out += stem;
            at = after;
        }
    }
    return out + word.substr(at);
}

// The program and arguments that open file with an [Extensions] command:
// its words, each caret in them made the file's name as above, so the
// name is one argument or part of one, never split whatever it holds.  A
// command without a caret gets the file's name as its last argument.
// Nothing when the command's words cannot be split.
inline std::optional<std::vector<std::string>> openingWords(const std::string &command,
                                                            const std::string &file,
                                                            const std::string &suffix) {
    std::optional<std::vector<std::string>> words = splitWords(command);
    if (!words) return words;
    bool caret = false;
    for (std::string &word : *words) {
        if (word.find('^') == std::string::npos) continue;
        word = expandCaret(word, file, suffix);
        caret = true;
    }
    if (!caret) words->push_back(file);
    return words;
}

}  // namespace shell
