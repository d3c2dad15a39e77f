// Any command line, as a file manager may pass any file name: the suffix
// is what follows the last dot of the base name, of one to fifteen
// characters, or none; a file was given whatever the name; the title fits
// its buffer, begins with our name and is valid UTF-8 whenever the name was,
// and shows the base name whole or its start, a mark and its suffix.
#include <cstring>
#include <string>

#include "core/state.h"
#include "fuzz_support.h"
#include "launcher/launcher.h"
#include "core/operations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string line = fuzz::asCString(std::string(reinterpret_cast<const char *>(data), size));
    CopyCommandLine(line.c_str());
    int16_t length = commandLength;
    std::string copied = commandText;
    FUZZ_CHECK(length >= 0 && size_t(length) == copied.size() && copied.size() < COMMAND_SIZE,
               "commandLength is the copy's length");
    FUZZ_CHECK(line.compare(0, copied.size(), copied) == 0, "the copy is the start of the line");
    FUZZ_CHECK(!fuzz::validUtf8(line) || fuzz::validUtf8(copied), "a cut keeps whole characters");

    ParseOpenedFile();

    FUZZ_CHECK(commandLength >= 0 && commandLength <= length, "the scan only shortens commandLength");
    FUZZ_CHECK((length > 0) == (commandLength > 0), "a file was given exactly when the name was not empty");
    std::string base = AfterDirectory(commandText);
    size_t baseAt = copied.size() - base.size();
    size_t dot = base.rfind('.');
    bool hasSuffix = dot != std::string::npos && dot > 0 && dot + 1 < base.size() &&
                     fuzz::characters(base.substr(dot + 1)) <= SUFFIX_NAME_CHARS;
    if (suffix >= commandText && suffix <= commandText + copied.size()) {
        size_t at = size_t(suffix - commandText);
        FUZZ_CHECK(hasSuffix && at == baseAt + dot + 1, "the suffix follows the base name's last dot");
        FUZZ_CHECK(commandLength == int16_t(at), "commandLength ends at the dot");
    } else {
        FUZZ_CHECK(std::strcmp(suffix, ".") == 0, "without a suffix it is the constant \".\"");
        FUZZ_CHECK(!hasSuffix, "no suffix was missed");
        FUZZ_CHECK(commandLength == length, "without a suffix the length stays");
    }

    std::string title = titleText;
    FUZZ_CHECK(title.size() < TITLE_SIZE, "the title fits its buffer");
    FUZZ_CHECK(title.rfind("forkopen -- ", 0) == 0, "the title begins with our name");
    FUZZ_CHECK(!fuzz::validUtf8(copied) || fuzz::validUtf8(title), "the title is valid UTF-8: %s",
               title.c_str());
    // The whole base name, or its start, the mark of the cut and its suffix.
    std::string shown = title.substr(12);
    FUZZ_CHECK(fuzz::characters(shown) <= TITLE_CHARS, "the title shows at most %d characters", TITLE_CHARS);
    if (shown != base) {
        const std::string mark = "\xE2\x80\xA6";
        std::string kept = hasSuffix ? base.substr(dot) : "";
        FUZZ_CHECK(shown.size() >= kept.size() + mark.size(), "a shortened title holds the mark and the suffix");
        size_t at = shown.size() - kept.size() - mark.size();
        FUZZ_CHECK(shown.compare(at, std::string::npos, mark + kept) == 0,
                   "a shortened title ends in the mark and the suffix: %s", shown.c_str());
        FUZZ_CHECK(base.compare(0, at, shown, 0, at) == 0, "a shortened title shows the start of the base name");
    }
    return 0;
}
