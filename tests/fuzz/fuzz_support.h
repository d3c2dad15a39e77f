// What the fuzz targets share: a failed property stops the run with the
// reason (libFuzzer then saves the input), a scratch WIN.INI of their own,
// and the UTF-8 rules the layer's text routines follow.
#pragma once

#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/utf8.h"

#define FUZZ_CHECK(condition, ...)                                                   \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                               \
            std::fprintf(stderr, "  " __VA_ARGS__);                                 \
            std::fprintf(stderr, "\n");                                             \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

namespace fuzz {

// A directory of this process's own in memory, when there is one: the
// profile flushes every write, and a disk would make each run slow.
inline const std::string &scratchDir() {
    static std::string dir = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/forkopen-fuzz-XXXXXX";
        const char *made = mkdtemp(tmpl.data());
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

// Points $WININI at a fresh file holding text.  Two names taken in turn:
// the profile caches the last file it read by name, size and time stamp,
// and a rewrite of the same size within one clock tick is not a change it
// could see, nor one a person makes.
inline std::string useProfile(const std::string &text) {
    static int turn = 0;
    std::string file = scratchDir() + (turn++ % 2 ? "/a.ini" : "/b.ini");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    setenv("WININI", file.c_str(), 1);
    return file;
}

inline std::string readFile(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool validUtf8(const std::string &text) {
    auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t at = 0; at < text.size();) {
        if (p[at] < 0x80) {
            at++;
            continue;
        }
        int length = kernel::utf8SequenceLength(p + at, text.size() - at);
        if (length == 0) return false;
        at += size_t(length);
    }
    return true;
}

// Characters as wsprintf's widths count them.
inline size_t characters(const std::string &text) {
    auto *p = reinterpret_cast<const unsigned char *>(text.data());
    size_t count = 0;
    for (size_t at = 0; at < text.size(); count++) {
        int length = kernel::utf8SequenceLength(p + at, text.size() - at);
        at += length ? size_t(length) : 1;
    }
    return count;
}

// The text up to its first zero byte, as a C string argument sees it.
inline std::string asCString(const std::string &bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace fuzz
