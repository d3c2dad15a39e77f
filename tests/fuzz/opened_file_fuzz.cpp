// Any command line, as a file manager may pass any file name: the suffix
// scan stays inside commandText and finds a dot among the last five
// characters or none, and the title fits its buffer, begins with our name
// and is valid UTF-8 whenever the name was.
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
    size_t lastFive = copied.size() > 5 ? copied.size() - 5 : 0;
    size_t dot = copied.rfind('.');
    bool dotNearEnd = dot != std::string::npos && dot >= lastFive;
    if (suffix >= commandText && suffix <= commandText + copied.size()) {
        size_t at = size_t(suffix - commandText);
        FUZZ_CHECK(dotNearEnd && at == dot + 1, "the suffix follows the last dot near the end");
        FUZZ_CHECK(commandLength == int16_t(at), "commandLength ends at the dot");
        FUZZ_CHECK(std::strlen(suffix) <= 4, "a suffix has at most four characters");
    } else {
        FUZZ_CHECK(std::strcmp(suffix, ".") == 0, "without a dot the suffix is the constant \".\"");
        FUZZ_CHECK(!dotNearEnd, "no dot was missed among the last five characters");
        FUZZ_CHECK(commandLength == (length > 4 ? length - 4 : 0), "the scan stepped four back");
    }

    std::string title = titleText;
    FUZZ_CHECK(title.size() < TITLE_SIZE, "the title fits its buffer");
    FUZZ_CHECK(title.rfind("forkopen -- ", 0) == 0, "the title begins with our name");
    FUZZ_CHECK(!fuzz::validUtf8(copied) || fuzz::validUtf8(title), "the title is valid UTF-8: %s",
               title.c_str());
    std::string shown = title.substr(12);
    std::string base = AfterDirectory(commandText);
    FUZZ_CHECK(base.compare(0, shown.size(), shown) == 0, "the title shows the start of the base name");
    return 0;
}
