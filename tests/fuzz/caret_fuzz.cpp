// The shell's reading of any command from [Extensions] with any file name.
// The split: words quoted back the way an Exec line quotes them split into
// the same words, a command without quotes splits at its blanks, and only
// a quote can make a command refused.  The carets: a word without one is
// kept, each caret in a word becomes the file's name without its suffix,
// or the whole name when "^." names the file's own suffix, and a command
// without a caret gets the name as its last argument.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "shell/caret.h"

namespace {

std::string quoted(const std::string &word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> blankSplit(const std::string &command) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = command.find_first_not_of(" \t", at)) != std::string::npos) {
        size_t end = command.find_first_of(" \t", at);
        words.push_back(command.substr(at, end == std::string::npos ? end : end - at));
        at = end;
    }
    return words;
}

// The caret rule written another way: the word cut at its carets, each
// piece after a caret telling what that caret became.
std::string withCarets(const std::string &word, const std::string &file, const std::string &suffix) {
    std::string stem = file.substr(0, file.size() - suffix.size() - 1);
    size_t caret = word.find('^');
    std::string out = word.substr(0, caret);
    while (caret != std::string::npos) {
        size_t next = word.find('^', caret + 1);
        std::string piece = word.substr(caret + 1, next == std::string::npos ? next : next - caret - 1);
        bool ownSuffix = !piece.empty() && piece[0] == '.' && shell::sameSuffix(piece.substr(1), suffix);
        out += ownSuffix ? file : stem + piece;
        caret = next;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string command = fuzz::asCString(in.ConsumeRandomLengthString(200));
    std::string file = fuzz::asCString(in.ConsumeRemainingBytesAsString());

    auto words = shell::splitWords(command);
    FUZZ_CHECK(words || command.find('"') != std::string::npos, "only a quote refuses a command");
    if (command.find_first_of("\"") == std::string::npos)
        FUZZ_CHECK(*words == blankSplit(command), "without quotes the words are what lies between blanks");
    if (words) {
        std::string again;
        for (const std::string &word : *words) again += (again.empty() ? "" : " ") + quoted(word);
        FUZZ_CHECK(shell::splitWords(again) == words, "quoted back, the words split the same: %s",
                   again.c_str());
    }

    std::string suffix = shell::suffixOf(file);
    // winopen starts nothing for a name without a suffix.
    if (suffix.empty()) return 0;
    FUZZ_CHECK(suffix.size() < file.size() && file[file.size() - suffix.size() - 1] == '.' &&
                   suffix.find('/') == std::string::npos && suffix.find('.') == std::string::npos,
               "the suffix is what follows the base name's last dot");

    auto opening = shell::openingWords(command, file, suffix);
    FUZZ_CHECK(opening.has_value() == words.has_value(), "refused exactly when the split is");
    if (!words) return 0;
    bool caret = false;
    for (const std::string &word : *words) caret = caret || word.find('^') != std::string::npos;
    FUZZ_CHECK(opening->size() == words->size() + (caret ? 0 : 1), "one word more only without a caret");
    for (size_t i = 0; i < words->size(); i++)
        FUZZ_CHECK((*opening)[i] == withCarets((*words)[i], file, suffix), "word %zu: %s", i,
                   (*opening)[i].c_str());
    if (!caret) FUZZ_CHECK(opening->back() == file, "without a caret the name is the last argument");
    return 0;
}
