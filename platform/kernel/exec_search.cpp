// Finding the program file for a name.  Program names come from WIN.INI
// lists written for DOS (NOTEPAD.EXE, D:\WP\WP.EXE), so a name that is not
// found as written is tried without its DOS suffix and then in lower case,
// and a name with backslashes is tried by its last part.

#include "kernel/exec.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace kernel {

namespace {

bool endsWithDosSuffix(const std::string &name) {
    static const char *const suffixes[] = {".exe", ".com", ".bat", ".pif"};
    if (name.size() <= 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char &c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char *suffix : suffixes)
        if (tail == suffix) return true;
    return false;
}

// Only the last part of a path is changed; its directories are taken as
// they stand.
void addSpellings(const std::string &name, std::vector<std::string> &out) {
    out.push_back(name);
    std::string stem = endsWithDosSuffix(name) ? name.substr(0, name.size() - 4) : name;
    if (stem != name) out.push_back(stem);
    size_t base = stem.rfind('/');
    base = base == std::string::npos ? 0 : base + 1;
    std::string lower = stem;
    for (size_t i = base; i < lower.size(); i++)
        if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    if (lower != stem) out.push_back(lower);
}

// Checks one candidate file: 0 when it can be run, else why not.
int check(const std::string &file) {
    struct stat info;
    if (stat(file.c_str(), &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode) || access(file.c_str(), X_OK) != 0) return EACCES;
    return 0;
}

}  // namespace

std::vector<std::string> spellings(const std::string &name) {
    std::vector<std::string> out;
    addSpellings(name, out);
    size_t cut = name.find_last_of("\\:");
    if (cut != std::string::npos && cut + 1 < name.size()) addSpellings(name.substr(cut + 1), out);
    return out;
}

// An empty entry means the current directory to a shell; here it means
// nothing, so that a file lying in whatever directory we were started from
// never stands in for a program (PATH=":/usr/bin" would try it first).
std::vector<std::string> searchPath() {
    const char *path = getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> dirs;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) dirs.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

// A file that exists but may not be run is passed over, as a shell does,
// and is the reason given when nothing else is found.
int findProgram(const std::string &name, std::string &file, std::string &spelling) {
    int reason = ENOENT;
    auto consider = [&](const std::string &candidate) {
        int why = check(candidate);
        if (why == 0) file = candidate;
        else if (why != ENOENT && why != ENOTDIR) reason = why;
        return why == 0;
    };
    if (name.empty()) return ENOENT;
    std::vector<std::string> dirs = searchPath();
    for (const std::string &candidate : spellings(name)) {
        spelling = candidate;
        if (candidate.find('/') != std::string::npos) {
            if (consider(candidate)) return 0;
            continue;
        }
        for (const std::string &dir : dirs)
            if (consider(dir + "/" + candidate)) return 0;
    }
    return reason;
}

}  // namespace kernel
