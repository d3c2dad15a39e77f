// WIN.INI as anyone may have left it: a write into any file changes the one
// value or adds the one line it must and keeps every other byte, the value
// reads back, and a read of any file stays inside its buffer.
//
// Input: a choice byte, the section, key and value, then the file's bytes.
// The choice byte takes the section and key from the file itself now and
// then, so that writes into existing sections and keys are tried as often
// as new ones.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) b++;
    while (e > b && isBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

bool holdsBreak(const std::string &s) { return s.find_first_of("\r\n") != std::string::npos; }

// What WriteProfileString refuses: names that could not be read back as
// the same section and key.
bool refused(const std::string &section, const std::string &key) {
    std::string s = trim(section), k = trim(key);
    return s.empty() || s.find(']') != std::string::npos || holdsBreak(s) || k.empty() ||
           k.find('=') != std::string::npos || k[0] == '[' || k[0] == ';' || holdsBreak(k);
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The n-th header's name, or the n-th "name=" of the file, for the choice
// byte; a rough reading is enough to aim the writes.
std::string pick(const std::string &file, unsigned n, bool header) {
    std::vector<std::string> found;
    for (const std::string &line : lines(file)) {
        std::string t = trim(line);
        if (header && !t.empty() && t[0] == '[' && t.find(']') != std::string::npos)
            found.push_back(t.substr(1, t.find(']') - 1));
        if (!header && t.find('=') != std::string::npos) found.push_back(t.substr(0, t.find('=')));
    }
    return found.empty() ? "" : found[n % found.size()];
}

// A key list read into exactly size bytes: names each ended by a zero and
// an empty name after the last, all inside the buffer.
void checkKeyList(const std::string &section, size_t size) {
    std::vector<char> buffer(size, '\x7F');
    GetProfileString(section.c_str(), nullptr, "", buffer.data(), int(size));
    if (size == 1) {
        FUZZ_CHECK(buffer[0] == 0, "a one-byte key list holds its zero");
        return;
    }
    size_t at = 0;
    while (at < size && buffer[at] != 0) {
        size_t end = at;
        while (end < size && buffer[end] != 0) end++;
        FUZZ_CHECK(end < size, "every listed name ends inside the buffer");
        at = end + 1;
    }
    FUZZ_CHECK(at < size, "the list's empty last name lies inside the buffer");
}

// Bytes as C would write them, to say what a failed property saw.
std::string shown(const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, c == '\n' ? "\\n\n" : c < 32 || c > 126 ? "\\x%02X" : "%c", c);
        out += escape;
    }
    return out;
}

// The file after a successful write, against the file before: either one
// line's bytes changed in place and no line break moved, or a block of
// whole new lines (the key, after a new section header when need be) went
// in at a line boundary.
void checkLocal(const std::string &before, const std::string &after, const std::string &section,
                const std::string &keyLine) {
    size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) p++;
    size_t s = 0;
    while (s < before.size() - p && s < after.size() - p &&
           before[before.size() - 1 - s] == after[after.size() - 1 - s])
        s++;
    std::string oldMiddle = before.substr(p, before.size() - p - s);
    std::string newMiddle = after.substr(p, after.size() - p - s);
    // A file without any LF has CR line endings.
    bool crOnly = before.find('\n') == std::string::npos && before.find('\r') != std::string::npos;
    char ending = crOnly ? '\r' : '\n';
    if (oldMiddle.find(ending) == std::string::npos && newMiddle.find('\n') == std::string::npos &&
        newMiddle.find('\r') == std::string::npos)
        return;  // a change inside one line

    size_t firstBreak = before.find('\n');
    std::string nl = crOnly ? "\r"
                     : firstBreak != std::string::npos && firstBreak > 0 && before[firstBreak - 1] == '\r'
                         ? "\r\n" : "\n";
    std::string header = "[" + trim(section) + "]";
    std::vector<std::string> blocks = {keyLine + nl, header + nl + keyLine + nl, nl + keyLine,
                                       nl + header + nl + keyLine};
    FUZZ_CHECK(after.size() > before.size() && oldMiddle.empty(),
               "a change of more than one line adds bytes and removes none");
    size_t grown = after.size() - before.size();
    // The added block may be shifted within the bytes it shares with its
    // neighbours; any place that gives whole lines will do.
    size_t shared = 0;
    while (shared < before.size() && before[before.size() - 1 - shared] == after[after.size() - 1 - shared])
        shared++;
    for (size_t at = before.size() - shared; at <= p; at++) {
        bool boundary = at == 0 || at == before.size() || before[at - 1] == ending ||
                        (at == 3 && before == "\xEF\xBB\xBF");
        if (!boundary) continue;
        std::string block = after.substr(at, grown);
        if (before.substr(0, at) + block + before.substr(at) != after) continue;
        for (const std::string &b : blocks)
            if (block == b) return;
    }
    FUZZ_CHECK(false, "the added bytes are exactly the new line(s) at a line boundary:\n%s\n----\n%s",
               shown(before).c_str(), shown(after).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    unsigned choice = in.ConsumeIntegral<uint8_t>();
    std::string section = fuzz::asCString(in.ConsumeRandomLengthString(24));
    std::string key = fuzz::asCString(in.ConsumeRandomLengthString(24));
    std::string value = fuzz::asCString(in.ConsumeRandomLengthString(80));
    std::string before = in.ConsumeRemainingBytesAsString();
    if (choice & 1) section = fuzz::asCString(pick(before, choice >> 2, true));
    if (choice & 2) key = fuzz::asCString(pick(before, choice >> 4, false));

    std::string file = fuzz::useProfile(before);
    checkKeyList(section, 1 + (choice % 48));
    char small[8];
    GetProfileString(section.c_str(), key.c_str(), "default", small, int(1 + choice % sizeof small));
    FUZZ_CHECK(std::memchr(small, 0, 1 + choice % sizeof small) != nullptr, "a read ends in its buffer");

    BOOL written = WriteProfileString(section.c_str(), key.c_str(), value.c_str());
    std::string after = fuzz::readFile(file);
    if (refused(section, key)) {
        FUZZ_CHECK(!written && after == before, "a refused write leaves the file as it was");
        return 0;
    }
    FUZZ_CHECK(written, "a write of acceptable names into a writable file succeeds");

    std::string clean = value;
    for (char &c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    checkLocal(before, after, section, trim(key) + "=" + clean);

    // Read back as written, less one pair of quotes round the whole.
    std::string readable = trim(clean);
    if (readable.size() >= 2 && readable.front() == '"' && readable.back() == '"')
        readable = readable.substr(1, readable.size() - 2);
    std::vector<char> back(clean.size() + 2);
    GetProfileString(section.c_str(), key.c_str(), "\x01", back.data(), int(back.size()));
    FUZZ_CHECK(std::string(back.data()) == readable, "the written value reads back: [%s] [%s]",
               back.data(), readable.c_str());
    return 0;
}
