// The profile store: GetProfileString and WriteProfileString over WIN.INI,
// with a parsed copy of the file kept between calls.  The format is the
// document's (profile_document.cpp), the disk the file's (profile_file.cpp).
// Callers may rely on:
//   - a read never writes and is a stat() when the file has not changed;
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
#include <memory>
#include <mutex>

#include "kernel/profile_document.h"
#include "kernel/profile_file.h"

namespace profile {
namespace {

struct Cache {
    std::mutex lock;
    std::string path;
    Stamp stamp{};
    std::shared_ptr<const Document> doc;
};

Cache &cache() {
    static Cache c;
    return c;
}

// Parses the text as the file's new copy.  The old copy is let go first,
// so that memory holds one parse of the file, not two.
std::shared_ptr<const Document> remember(const std::string &path, const Stamp &stamp, std::string text) {
    Cache &c = cache();
    {
        std::lock_guard<std::mutex> hold(c.lock);
        c.doc.reset();
    }
    auto doc = std::make_shared<const Document>(std::move(text));
    std::lock_guard<std::mutex> hold(c.lock);
    c.path = path;
    c.stamp = stamp;
    c.doc = doc;
    return doc;
}

// Why the last GetProfileString or WriteProfileString of this thread could
// not use the file; empty when it could.
thread_local std::string lastError;

// The parsed file, or null when it is missing or unreadable; then why says
// what kept it from being read, and is empty for a file that is missing.
std::shared_ptr<const Document> load(std::string &why) {
    why.clear();
    std::string file = path();
    std::optional<Stamp> now = stampAt(file);
    if (now && now->size <= kMaxProfileSize) {
        Cache &c = cache();
        std::lock_guard<std::mutex> hold(c.lock);
        if (c.doc && c.path == file && c.stamp == *now) return c.doc;
    }
    Stamp stamp;
    std::optional<std::string> text = readText(file, stamp, why);
    if (!text) return nullptr;
    return remember(file, stamp, std::move(*text));
}

std::shared_ptr<const Document> load() {
    std::string why;
    return load(why);
}

std::string_view orEmpty(LPCSTR s) { return s ? std::string_view(s) : std::string_view(); }

// A default is given without its trailing blanks, as the platform gives it.
std::string_view trimmedDefault(LPCSTR s) {
    std::string_view d = orEmpty(s);
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.remove_suffix(1);
    return d;
}

// Runs one change of the file under the lock and keeps the new text as the
// cached parse.
std::string change(const Edit &edit) {
    std::string file = path(), written;
    Stamp stamp;
    bool changed = false;
    std::string why = rewrite(file, edit, written, stamp, changed);
    if (why.empty() && changed) remember(file, stamp, std::move(written));
    return why;
}

// What a caller hears when memory ran out: short enough to need none.
const char kNoMemory[] = "out of memory";

int copyText(std::string_view text, LPSTR buffer, int size) {
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// The names that fit whole, each ended by a zero, and one more zero.  A
// list that did not fit answers size - 2, as the platform does, so that a
// caller can tell it was cut and ask again with a larger buffer; the rest
// of the buffer is zeros, so no half name is ever read.
int copyKeyList(const std::vector<std::string_view> &names, LPSTR buffer, int size) {
    size_t at = 0;
    for (std::string_view name : names) {
        if (at + name.size() + 2 > size_t(size)) {
            std::memset(buffer + at, 0, size_t(size) - at);
            return size >= 2 ? size - 2 : 0;
        }
        std::memcpy(buffer + at, name.data(), name.size());
        at += name.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    if (at == 0 && size > 1) buffer[1] = '\0';
    return int(at);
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
        auto d = load();
        auto value = d ? d->value(section, key) : std::nullopt;
        if (!value) return std::nullopt;
        return std::string(*value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> keys(std::string_view section) {
    try {
        auto d = load();
        auto names = d ? d->keys(section) : std::nullopt;
        if (!names) return std::nullopt;
        return std::vector<std::string>(names->begin(), names->end());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string write(std::string_view section, std::string_view key, std::string_view value) {
    try {
        std::string why = refusal(section, key);
        if (!why.empty()) return why;
        std::string clean(value);
        std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return change([&](std::string current) -> std::optional<std::string> {
            return Document(std::move(current)).with(section, key, clean);
        });
    } catch (const std::exception &) {
        return kNoMemory;
    }
}

std::string remove(std::string_view section, std::optional<std::string_view> key) {
    try {
        std::string why = refusal(section, key);
        if (!why.empty()) return why;
        // Nothing to delete in a file that is not there: no directory or
        // lock is made for it.
        if (!stampAt(path())) return "";
        return change([&](std::string current) {
            Document d(std::move(current));
            return key ? d.withoutKey(section, *key) : d.withoutSection(section);
        });
    } catch (const std::exception &) {
        return kNoMemory;
    }
}

std::string rewrite(const std::string &file,
                    const std::function<bool(std::string &text, std::string &why)> &edit) {
    try {
        std::string refused, written;
        Stamp stamp;
        bool changed = false;
        std::string why = rewrite(
            file,
            [&](std::string current) -> std::optional<std::string> {
                if (!edit(current, refused)) return std::nullopt;
                return current;
            },
            written, stamp, changed);
        return why.empty() ? refused : why;
    } catch (const std::exception &) {
        return kNoMemory;
    }
}

}  // namespace profile

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string_view fallback = profile::trimmedDefault(defaultText);
    std::shared_ptr<const profile::Document> d;
    profile::lastError.clear();
    try {
        if (section) d = profile::load(profile::lastError);
        if (!key) {
            auto names = d ? d->keys(section) : std::nullopt;
            if (names) return profile::copyKeyList(*names, buffer, size);
        } else {
            auto value = d ? d->value(section, key) : std::nullopt;
            if (value) return profile::copyText(*value, buffer, size);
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

// A null text deletes the key, and a null key the whole section, as the
// platform does; the program itself never deletes, the desktop sync does.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR text) {
    if (!section) return FALSE;
    std::string why = !key    ? profile::remove(section, std::nullopt)
                      : !text ? profile::remove(section, std::string_view(key))
                              : profile::write(section, key, text);
    try {
        profile::lastError = why;
    } catch (const std::exception &) {
        profile::lastError.clear();
    }
    return why.empty() ? TRUE : FALSE;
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
