// The shell's caret replacement with any command from [Extensions] and any
// file name: the command's text before the caret is kept, the caret becomes
// the file's name without its suffix (or with it, when "^." names the
// file's own suffix), and the rest of the command follows unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_support.h"
#include "shell/caret.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string command = fuzz::asCString(in.ConsumeRandomLengthString(200));
    std::string file = fuzz::asCString(in.ConsumeRemainingBytesAsString());
    std::string suffix = shell::suffixOf(file);
    // winopen starts nothing for a name without a suffix.
    if (suffix.empty()) return 0;
    FUZZ_CHECK(suffix.size() < file.size() && file[file.size() - suffix.size() - 1] == '.' &&
                   suffix.find('/') == std::string::npos && suffix.find('.') == std::string::npos,
               "the suffix is what follows the base name's last dot");

    std::string started = shell::expandCaret(command, file, suffix);
    size_t caret = command.find('^');
    if (caret == std::string::npos) {
        FUZZ_CHECK(started == command + " " + file, "without a caret the name is added");
        return 0;
    }
    std::string stem = file.substr(0, file.size() - suffix.size() - 1);
    std::string head = command.substr(0, caret);
    FUZZ_CHECK(started.compare(0, head.size(), head) == 0, "the text before the caret is kept");
    std::string rest = started.substr(head.size());
    if (rest == stem + command.substr(caret + 1)) return 0;
    // The whole "^.SUFFIX" word became the file's name.
    FUZZ_CHECK(rest.compare(0, file.size(), file) == 0, "the caret becomes the name: %s", started.c_str());
    std::string tail = rest.substr(file.size());
    size_t wordEnd = command.size() - tail.size();
    FUZZ_CHECK(command.compare(wordEnd, std::string::npos, tail) == 0 && wordEnd >= caret + 2 &&
                   shell::sameLettersAtoZ(command.substr(caret + 2, wordEnd - caret - 2), suffix),
               "only \"^.\" and the file's own suffix are replaced by the whole name");
    return 0;
}
