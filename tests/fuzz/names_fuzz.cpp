// The names the Associate dialog makes of what the user types, in buffers
// of exactly the sizes its callers give: a suffix name is the first word of
// the first three characters, upper-cased, and the key right-aligns it in
// three characters; CountPrograms counts the names the launcher would split.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "core/operations.h"
#include "fuzz_support.h"

namespace {

// The dialog reads the suffix field into 10 bytes, and the opened file's
// suffix is copied into 4; both buffers are given as they are.
void checkNormalise(const std::string &typed) {
    size_t size = typed.size() + 1;
    std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), typed.c_str(), size);
    // The callers' name and key buffers.
    std::unique_ptr<char[]> name(new char[4]), key(new char[SUFFIX_KEY_SIZE]);
    BOOL found = NormaliseSuffix(text.get(), name.get(), key.get());

    std::string first3 = std::string(text.get()).substr(0, 3);
    FUZZ_CHECK(std::strlen(text.get()) <= 3, "the text is cut to three characters");
    bool anyWord = false;
    for (char c : first3) anyWord |= !std::isspace(static_cast<unsigned char>(c));
    FUZZ_CHECK(bool(found) == anyWord, "a name exactly when the three hold a word");
    if (!found) return;
    std::string n = name.get(), k = key.get();
    FUZZ_CHECK(!n.empty() && n.size() <= 3, "a name of one to three characters");
    for (char c : n) FUZZ_CHECK(!std::isspace(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'z'),
                                "a name is one upper-case word");
    FUZZ_CHECK(first3.find(n) != std::string::npos, "the name comes from the three characters");
    FUZZ_CHECK(k.size() >= n.size() && k.compare(k.size() - n.size(), n.size(), n) == 0 &&
                   k.find_first_not_of(' ') == k.size() - n.size(),
               "the key is the name after blanks");
    FUZZ_CHECK(fuzz::characters(k) == 3 || fuzz::characters(n) > 3, "the key is three characters wide");
}

void checkCount(const std::string &list) {
    int16_t count = CountPrograms(list.c_str());
    int16_t expected = 0;
    bool inName = false;
    for (char c : list) {
        bool separator = std::strchr(" \t\n\r", c) != nullptr;
        if (!separator && !inName) expected++;
        inName = !separator;
    }
    FUZZ_CHECK(count == expected && count >= 0, "CountPrograms counts the names: %d, not %d", count,
               expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes = fuzz::asCString(std::string(reinterpret_cast<const char *>(data), size));
    checkNormalise(bytes.substr(0, 9));
    checkCount(bytes);
    return 0;
}
