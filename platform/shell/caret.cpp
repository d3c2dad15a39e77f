// The shell's reading of an [Extensions] command.
#include "shell/caret.h"

#include <windows.h>

namespace shell {

std::string upperSuffix(std::string suffix) {
    // AnsiUpper changes the text in place, so the suffix is taken by value and the caller's
    // spelling stays as it was.
    AnsiUpper(suffix.data());
    return suffix;
}

bool sameSuffix(const std::string &a, const std::string &b) { return upperSuffix(a) == upperSuffix(b); }

std::string suffixOf(const std::string &name) {
    const size_t kSuffixChars = 15;
    size_t base = name.rfind('/');
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = name.rfind('.');
    // A dot before base belongs to a folder's name, as in a.b/README, and a dot at base is a
    // leading one; neither starts a suffix.
    if (dot == std::string::npos || dot <= base) return "";
    std::string suffix = name.substr(dot + 1);
    size_t characters = 0;
    // Counted with AnsiNext, so a letter of several bytes takes only one of the 15 places.
    for (const char *p = suffix.c_str(); *p; p = AnsiNext(p)) characters++;
    return characters > kSuffixChars ? "" : suffix;
}

std::optional<std::vector<ExecWord>> splitExecWords(const std::string &command) {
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
            // inWord, not the text, tells whether there is a word: "" gives an empty word, a run
            // of blanks gives none.
            if (inWord) words.push_back(word);
            word = ExecWord{};
            inWord = false;
        } else {
            inWord = true;
            // The word's flag outlives the closing quote, so one quoted part marks the whole word.
            if (c == '"') quoted = word.quoted = true;
            else word.text += c;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(word);
    return words;
}

std::optional<std::vector<std::string>> splitWords(const std::string &command) {
    std::optional<std::vector<ExecWord>> split = splitExecWords(command);
    if (!split) return std::nullopt;
    std::vector<std::string> words;
    for (ExecWord &w : *split) words.push_back(std::move(w.text));
    return words;
}

std::string expandCaret(const std::string &word, const std::string &file, const std::string &suffix) {
    // The 1 is the dot's, so file must end in a dot and suffix: letter.doc less 3 and 1 leaves the
    // 6 characters of letter.
    std::string stem = file.substr(0, file.size() - suffix.size() - 1);
    std::string out;
    size_t at = 0;
    // The search runs over word and never over out, so a caret in the file's own name is not
    // expanded.
    for (size_t caret; (caret = word.find('^', at)) != std::string::npos;) {
        out += word.substr(at, caret - at);
        size_t after = caret + 1;
        size_t end = word.find('^', after);
        if (end == std::string::npos) end = word.size();
        // When the caret ends the word, after equals its size, which compare accepts; substr runs
        // only once a dot is found. For letter.doc, ^.DOC gives letter.doc and ^.BAK gives
        // letter.BAK.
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

std::optional<std::vector<std::string>> openingWords(const std::string &command, const std::string &file,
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
