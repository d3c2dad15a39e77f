// The profile store: GetProfileString and WriteProfileString over WIN.INI.
// The format is the lines' (profile_lines.cpp), a read's pass the reader's
// (profile_read.cpp), an edit the document's (profile_document.cpp), the
// disk the file's (profile_file.cpp).  Callers may rely on:
//   - a read never writes, keeps nothing of the file between calls and
//     reads it no further than what it asks for;
//   - a write re-reads the file under the lock, so it keeps what any other
//     program wrote before it;
//   - a file larger than kMaxProfileSize reads as missing and is never
//     written, and no failure (of memory least of all) ends the program.
#include "kernel/profile.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "kernel/profile_document.h"
#include "kernel/profile_file.h"
#include "kernel/profile_read.h"

namespace profile {
namespace {

// Why the last GetProfileString or WriteProfileString of this thread could
// not use the file; empty when it could.
thread_local std::string lastError;

// The profile file as a source of sections; why says what kept it from
// being read, and is empty for a file that is missing.
SectionSource fileSource(std::string &why) {
    return [file = path(), &why](std::string_view section, const KeyVisit &visit) {
        return readSection(file, section, visit, why);
    };
}

std::string_view orEmpty(LPCSTR s) { return s ? std::string_view(s) : std::string_view(); }

// A default is given without its trailing blanks, as the platform gives it.
std::string_view trimmedDefault(LPCSTR s) {
    std::string_view d = orEmpty(s);
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.remove_suffix(1);
    return d;
}

// Runs one change of the file under the lock.
bool change(const Edit &edit, std::string &why) { return rewrite(path(), edit, why); }

// What a caller hears when memory ran out: short enough to need none.
const char kNoMemory[] = "out of memory";

int copyText(std::string_view text, LPSTR buffer, int size) {
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// Copies names (with a value, "name=value") into a caller's buffer: those
// that fit whole, each ended by a zero, and one more zero.  A list that did
// not fit answers size - 2, as the platform does, so that a caller can tell
// it was cut and ask again with a larger buffer; the rest of the buffer is
// zeros, so no half name is ever read.
class ListCopy {
public:
    ListCopy(LPSTR buffer, int size) : buffer_(buffer), size_(size_t(size)) {}

    // False once a name did not fit: nothing more goes in.
    bool add(std::string_view name, std::optional<std::string_view> value = std::nullopt) {
        size_t length = name.size() + (value ? 1 + value->size() : 0);
        if (at_ + length + 2 > size_) {
            std::memset(buffer_ + at_, 0, size_ - at_);
            cut_ = true;
            return false;
        }
        std::memcpy(buffer_ + at_, name.data(), name.size());
        at_ += name.size();
        if (value) {
            buffer_[at_++] = '=';
            std::memcpy(buffer_ + at_, value->data(), value->size());
            at_ += value->size();
        }
        buffer_[at_++] = '\0';
        return true;
    }

    int end() {
        if (cut_) return size_ >= 2 ? int(size_ - 2) : 0;
        buffer_[at_] = '\0';
        if (at_ == 0 && size_ > 1) buffer_[1] = '\0';
        return int(at_);
    }

private:
    LPSTR buffer_;
    size_t size_, at_ = 0;
    bool cut_ = false;
};

// The first section of the name into the buffer, each key once, with its
// value when withValues; nothing when the section is missing.
std::optional<int> copySection(const SectionSource &source, LPCSTR section, LPSTR buffer, int size,
                               bool withValues) {
    ListCopy list(buffer, size);
    FirstOfName first;
    bool there = source(section, [&](std::string_view name, std::string_view value) {
        if (!first(name)) return true;
        return withValues ? list.add(name, value) : list.add(name);
    });
    if (!there) return std::nullopt;
    return list.end();
}

}  // namespace

std::string path() {
    const char *wininit = std::getenv("WININI");
    if (wininit && *wininit) return wininit;
    const char *config = std::getenv("XDG_CONFIG_HOME");
    // A relative one is to be ignored, as the base directory rules say.
    if (config && config[0] == '/') return std::string(config) + "/win.ini";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/win.ini";
}

std::optional<std::string> find(std::string_view section, std::string_view key) {
    try {
        std::string why;
        return firstValue(fileSource(why), section, key);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> keys(std::string_view section) {
    try {
        std::string why;
        auto found = entries(fileSource(why), section);
        if (!found) return std::nullopt;
        std::vector<std::string> names;
        names.reserve(found->size());
        for (auto &entry : *found) names.push_back(std::move(entry.first));
        return names;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::pair<std::string, std::string>>> section(std::string_view name) {
    try {
        std::string why;
        return entries(fileSource(why), name);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool write(std::string_view section, std::string_view key, std::string_view value, std::string &why) {
    try {
        std::string refused = refusal(section, key);
        if (!refused.empty()) {
            why = std::move(refused);
            return false;
        }
        std::string clean(value);
        std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return change(
            [&](std::string current) -> std::optional<std::string> {
                return Document(std::move(current)).with(section, key, clean);
            },
            why);
    } catch (const std::exception &) {
        why = kNoMemory;
        return false;
    }
}

bool remove(std::string_view section, std::optional<std::string_view> key, std::string &why) {
    try {
        std::string refused = refusal(section, key);
        if (!refused.empty()) {
            why = std::move(refused);
            return false;
        }
        // Nothing to delete in a file that is not there: no directory or
        // lock is made for it.
        if (!regularFileAt(path())) return true;
        return change(
            [&](std::string current) {
                Document d(std::move(current));
                return key ? d.withoutKey(section, *key) : d.withoutSection(section);
            },
            why);
    } catch (const std::exception &) {
        why = kNoMemory;
        return false;
    }
}

}  // namespace profile

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string_view fallback = profile::trimmedDefault(defaultText);
    profile::lastError.clear();
    try {
        if (section) {
            profile::SectionSource source = profile::fileSource(profile::lastError);
            if (!key) {
                if (auto n = profile::copySection(source, section, buffer, size, false)) return *n;
            } else if (auto value = profile::firstValue(source, section, key)) {
                return profile::copyText(*value, buffer, size);
            }
        }
    } catch (const std::exception &) {
        // No memory for the file: the caller gets the default, as for a
        // file that is missing.
    }
    int n = profile::copyText(fallback, buffer, size);
    // A missing section's key list is the default, as a list of one name.
    if (!key && n + 1 < size) buffer[n + 1] = '\0';
    return n;
}

int GetProfileSection(LPCSTR section, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    try {
        std::string why;
        if (section)
            if (auto n = profile::copySection(profile::fileSource(why), section, buffer, size, true)) return *n;
    } catch (const std::exception &) {
        // No memory for the file: an empty section, as for a missing file.
    }
    buffer[0] = '\0';
    if (size > 1) buffer[1] = '\0';
    return 0;
}

// A null text deletes the key, and a null key the whole section, as the
// platform does; the program itself never deletes, the desktop sync does.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR text) {
    if (!section) return FALSE;
    // GetProfileError's reason is the write's own, set only when it fails.
    profile::lastError.clear();
    bool written = !key    ? profile::remove(section, std::nullopt, profile::lastError)
                   : !text ? profile::remove(section, std::string_view(key), profile::lastError)
                           : profile::write(section, key, text, profile::lastError);
    return written ? TRUE : FALSE;
}

int GetProfileError(LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return profile::copyText(profile::lastError, buffer, size);
}

int GetProfileFileName(LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    try {
        return profile::copyText(profile::path(), buffer, size);
    } catch (const std::exception &) {
        buffer[0] = '\0';
        return 0;
    }
}
