// The desktop's key files as anyone may have left them: a key set into any
// file reads back, leaves every other key's value as it was, and taken out
// again (with the group, when the set added it) gives back the very bytes,
// in the same reading and in a fresh one.
//
// Input: a choice byte, the group, key and value, then the file's bytes.
// The choice byte takes the group from the file itself now and then, so
// that keys are set into existing groups as often as into new ones.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "shell/desktop/keyfile.h"

namespace {

using shell::KeyFile;

bool blankAt(const std::string &s, size_t i) { return s[i] == ' ' || s[i] == '\t'; }

// Names and values the sync could write: MIME types and desktop ids are
// never blank at either end, hold no line break, and a key no "=".
bool writable(const std::string &group, const std::string &key, const std::string &value) {
    auto plain = [](const std::string &s) {
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7F) return false;
        return true;
    };
    if (group.empty() || key.empty() || !plain(group) || !plain(key) || !plain(value)) return false;
    if (group.find_first_of("[]") != std::string::npos) return false;
    if (key.find_first_of("=[") != std::string::npos || key[0] == '#') return false;
    if (blankAt(key, 0) || blankAt(key, key.size() - 1) || blankAt(group, 0)) return false;
    return value.empty() || (!blankAt(value, 0) && !blankAt(value, value.size() - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint8_t choice = in.ConsumeIntegral<uint8_t>();
    std::string group = in.ConsumeRandomLengthString(24);
    std::string key = in.ConsumeRandomLengthString(24);
    std::string value = in.ConsumeRandomLengthString(40);
    std::string text = in.ConsumeRemainingBytesAsString();

    KeyFile file(text);
    FUZZ_CHECK(file.text() == text, "a reading changed the bytes");
    if (choice & 1) {
        std::vector<std::string> groups = file.groups();
        if (!groups.empty()) group = groups[choice % groups.size()];
    }
    if (!writable(group, key, value) || file.value(group, key)) return 0;

    // Every key's value before, to compare after.
    std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> before;
    for (const std::string &g : file.groups())
        for (const std::string &k : file.keys(g)) before.emplace_back(g, k, file.value(g, k));

    bool hadGroup = file.hasGroup(group);
    file.set(group, key, value);
    FUZZ_CHECK(file.value(group, key) == value, "the value set does not read back");
    KeyFile fresh(file.text());
    FUZZ_CHECK(fresh.value(group, key) == value, "the value set does not read back from the bytes");
    for (const auto &[g, k, v] : before)
        FUZZ_CHECK(fresh.value(g, k) == v, "another key changed: [%s] %s", g.c_str(), k.c_str());

    for (KeyFile *f : {&file, &fresh}) {
        f->remove(group, key);
        if (!hadGroup) f->removeIfEmpty(group);
        FUZZ_CHECK(f->text() == text, "set then remove did not give the bytes back");
    }
    return 0;
}
