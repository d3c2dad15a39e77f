// The desktop's files read and replaced by the profile store's rules.
#include "shell/desktop/desktop_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kernel/profile_file.h"

namespace shell::desktop_file {

// Only Missing leaves exists false. A refused file counts as existing, with why set, so a caller
// can tell it from one that isn't there.
Text read(const std::string &path) {
    Text t;
    profile::Found found = profile::readBounded(path, kLimit, t.text, t.why);
    t.exists = found != profile::Found::Missing;
    return t;
}

std::string textOf(const std::string &path, std::string &why) {
    Text t = read(path);
    if (t.refused() && why.empty()) why = t.why;
    return t.text;
}

bool write(const std::string &path, const std::string &text, bool existed, std::string &why) {
    if (!existed && text.empty()) {
        // A file already gone is the wanted result, so ENOENT is success.
        if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
        why = "cannot remove " + path + ": " + std::strerror(errno);
        return false;
    }
    // The limit read() passes on, checked before anything is replaced; the shift turns 4 << 20
    // bytes into the message's 4.
    if (off_t(text.size()) > kLimit) {
        why = "cannot write " + path + ": it would be larger than " + std::to_string(kLimit >> 20) + " MiB";
        return false;
    }
    return profile::replaceUnlocked(path, text, why);
}

}  // namespace shell::desktop_file
