// The names the Associate dialog makes of what the user types, in buffers
// of exactly the sizes its callers give: a suffix name is the first word of
// the text, less a dot it begins with, upper-cased, of at most fifteen
// characters; CountPrograms counts
// the names the launcher would split; a key name holds none of the bytes
// WIN.INI gives a meaning.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "core/operations.h"
#include "fuzz_support.h"

namespace {

// The dialog reads the suffix field into SUFFIX_NAME_SIZE bytes, and the
// opened file's suffix is copied into as many; the text is given as it is.
void checkNormalise(const std::string &typed) {
    size_t size = typed.size() + 1;
    std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), typed.c_str(), size);
    std::unique_ptr<char[]> name(new char[SUFFIX_NAME_SIZE]);
    BOOL found = NormaliseSuffix(text.get(), name.get());

    std::string upper = text.get();
    FUZZ_CHECK(upper.size() == typed.size(), "upper-casing keeps the text's length");
    size_t start = upper.find_first_not_of(" \t\n\r\v\f");
    // A dot before the word is the file's, not the suffix's.
    if (start != std::string::npos && upper[start] == '.') start++;
    std::string word = start == std::string::npos ? "" : upper.substr(start, upper.find_first_of(" \t\n\r\v\f", start) - start);
    bool fits = !word.empty() && word.size() < SUFFIX_NAME_SIZE && fuzz::characters(word) <= SUFFIX_NAME_CHARS;
    FUZZ_CHECK(bool(found) == fits, "a name exactly when the first word has one to fifteen characters");
    if (!found) {
        FUZZ_CHECK(name[0] == 0, "no name is the empty text");
        return;
    }
    std::string n = name.get();
    FUZZ_CHECK(n == word, "the name is the first word, whole");
    for (char c : n) FUZZ_CHECK(!(c >= 'a' && c <= 'z'), "a name has no small letters a to z");
    FUZZ_CHECK(CountCharacters(n.c_str()) == int(fuzz::characters(n)), "characters are counted as shown");

    bool keyName = n[0] != ';';
    for (unsigned char c : n) keyName &= c != '=' && c != '[' && c != ']' && c >= ' ' && c != 0x7F;
    FUZZ_CHECK(bool(IsKeyName(n.c_str())) == keyName, "a key name has no byte WIN.INI gives a meaning");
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
    checkNormalise(bytes.substr(0, 80));
    checkCount(bytes);
    return 0;
}
