// wsprintf with the program's own formats and any strings: the result is
// the format with its fields filled in ("%3s" padded to three characters),
// cut at a whole character to the buffer the program gives, and always
// ended by a zero inside it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"

namespace {

struct Format {
    const char *format;
    int fields;  // how many "%s"
    size_t size; // the buffer the program formats it into
};

// The formats as the program writes them, with its buffer sizes: the
// title, the list entry, the launch command, the mnemonic, the two
// association commands and the two messages.
const Format kFormats[] = {
    {"%s -- %s", 2, 40},
    {"%3s   %s", 2, 166},
    {"%3s", 1, 4},
    {"%s %s", 2, 299 + 1 + 4095 + 1},
    {"&%s", 1, 301},
    {"%s.exe ^.%s", 2, 166},
    {"%s ^.%s", 2, 166},
    {"This file's suffix, \"%s\", is not listed in WIN.INI under [forkopen]! "
     "Use Forkopen's Associate menu to add it.", 1, 200},
    {"Exec of \"%s\" failed. Check program name and PATH of \"%s\".", 2, 59 + 2 * 299},
};

std::string padded(const std::string &text, size_t width) {
    size_t shown = fuzz::characters(text);
    return shown < width ? std::string(width - shown, ' ') + text : text;
}

// The format filled in by hand: only "%s" and "%3s" occur in it.
std::string expected(const char *format, const std::string &a, const std::string &b) {
    std::string out;
    int field = 0;
    for (const char *p = format; *p; p++) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const std::string &value = field++ == 0 ? a : b;
        if (p[1] == '3') {
            out += padded(value, 3);
            p += 2;
        } else {
            out += value;
            p += 1;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const Format &f = kFormats[in.ConsumeIntegralInRange<size_t>(0, std::size(kFormats) - 1)];
    std::string a = fuzz::asCString(in.ConsumeRandomLengthString(600));
    std::string b = fuzz::asCString(in.ConsumeRemainingBytesAsString());

    // Exactly the program's size on the heap, so one byte too many shows.
    std::unique_ptr<char[]> buffer(new char[f.size]);
    int stored = f.fields == 1 ? wsprintfBounded(buffer.get(), f.size, f.format, a.c_str())
                               : wsprintfBounded(buffer.get(), f.size, f.format, a.c_str(), b.c_str());
    std::string whole = expected(f.format, a, b);
    std::string got(buffer.get());
    FUZZ_CHECK(size_t(stored) == got.size() && got.size() < f.size, "the result ends inside its buffer");
    FUZZ_CHECK(whole.compare(0, got.size(), got) == 0, "the result is the filled-in format, or its start");
    FUZZ_CHECK(got.size() == whole.size() || whole.size() >= f.size,
               "nothing is cut that would have fitted");
    FUZZ_CHECK(got.size() + 4 >= f.size || got.size() == whole.size(), "a cut gives back at most three bytes");
    FUZZ_CHECK(!fuzz::validUtf8(whole) || fuzz::validUtf8(got), "a cut keeps whole characters");

    // The unbounded form fills exactly what the text needs.
    std::unique_ptr<char[]> exact(new char[whole.size() + 1]);
    int all = f.fields == 1 ? wsprintf(exact.get(), f.format, a.c_str())
                            : wsprintf(exact.get(), f.format, a.c_str(), b.c_str());
    FUZZ_CHECK(size_t(all) == whole.size() && whole == exact.get(), "wsprintf fills in the format");
    return 0;
}
