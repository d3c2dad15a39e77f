// The profile's write path against whatever stands at its names: WIN.INI a
// regular file, a link to one, a dangling link, a link loop, a FIFO, a
// directory, a file beyond the size limit or at its edge; its lock a file,
// a link, a FIFO or a directory; a dead writer's temporary beside it.
// Whatever stands there, a write or a deletion returns (no open blocks),
// succeeds exactly when a regular file (or none) is behind the name and the
// lock is a plain file, and then does what it was asked; otherwise the
// thing at the name is as it was.  Nothing is ever made where a link at the
// lock's name points, and no temporary copy is left behind.
//
// Input: the kind of profile, the kind of lock, the operation, the
// section, key and value, then the file's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "kernel/profile.h"
#include "kernel/profile_document.h"
#include "kernel/profile_file.h"

namespace fs = std::filesystem;

namespace {

enum Profile { Regular, Link, Dangling, Loop, Fifo, Directory, Huge, Edge, Missing, kProfiles };
enum Lock { NoLock, OwnLock, LockLink, LockFifo, LockDirectory, kLocks };
enum Operation { Write, DeleteKey, DeleteSection, kOperations };

std::string kindAt(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "directory";
    return "file of " + std::to_string(st.st_size) + ": " + (st.st_size < 65536 ? fuzz::readFile(path) : "");
}

// Copies are named for the file really written: ".real.ini.tmp-" and six
// characters behind a link.
int temporaries(const std::string &dir) {
    int n = 0;
    for (const auto &entry : fs::directory_iterator(dir))
        n += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

std::string trim(std::string s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string unquoted(std::string v) {
    return v.size() >= 2 && v.front() == '"' && v.back() == '"' ? v.substr(1, v.size() - 2) : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    auto kind = Profile(in.ConsumeIntegralInRange<int>(0, kProfiles - 1));
    auto lockKind = Lock(in.ConsumeIntegralInRange<int>(0, kLocks - 1));
    auto operation = Operation(in.ConsumeIntegralInRange<int>(0, kOperations - 1));
    bool leftover = in.ConsumeBool();
    std::string section = fuzz::asCString(in.ConsumeRandomLengthString(16));
    std::string key = fuzz::asCString(in.ConsumeRandomLengthString(16));
    std::string value = fuzz::asCString(in.ConsumeRandomLengthString(40));
    std::string text = in.ConsumeRemainingBytesAsString();

    const std::string dir = fuzz::scratchDir() + "/write";
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string file = dir + "/win.ini", real = dir + "/real.ini", elsewhere = dir + "/elsewhere";
    setenv("WININI", file.c_str(), 1);

    // The profile's name, and where the write really goes.
    std::string target = file;
    switch (kind) {
    case Regular: std::ofstream(file, std::ios::binary) << text; break;
    case Link:
        std::ofstream(real, std::ios::binary) << text;
        fs::create_symlink("real.ini", file);
        target = real;
        break;
    case Dangling:
        fs::create_symlink("real.ini", file);
        target = real;
        break;
    case Loop: fs::create_symlink("win.ini", file); break;
    case Fifo: mkfifo(file.c_str(), 0600); break;
    case Directory: fs::create_directory(file); break;
    case Huge:
    case Edge: {
        std::ofstream(file, std::ios::binary) << text;
        off_t length = kind == Huge ? profile::kMaxProfileSize + 1 + off_t(text.size())
                                    : profile::kMaxProfileSize - off_t(text.size() % 64);
        if (truncate(file.c_str(), std::max<off_t>(length, off_t(text.size()))) != 0) std::abort();
        break;
    }
    case Missing: break;
    case kProfiles: break;
    }
    // The lock is beside the file really written.
    const std::string lockTarget = target + ".lock";
    switch (lockKind) {
    case OwnLock: std::ofstream(lockTarget) << ""; break;
    case LockLink: fs::create_symlink(elsewhere, lockTarget); break;
    case LockFifo: mkfifo(lockTarget.c_str(), 0600); break;
    case LockDirectory: fs::create_directory(lockTarget); break;
    default: break;
    }
    const std::string dead = dir + "/." + fs::path(target).filename().string() + ".tmp-AbC123";
    if (leftover) std::ofstream(dead) << "dead";

    const std::string before = kindAt(target), linkBefore = kindAt(file);
    std::string current = kind == Regular || kind == Link || kind == Edge ? fuzz::readFile(target) : "";

    char read[64];
    GetProfileString(section.c_str(), key.c_str(), "\x01", read, sizeof read);
    bool readable = kind == Regular || kind == Link || kind == Edge;
    if (!readable) FUZZ_CHECK(std::string(read) == "\x01", "a read of anything but a profile gives the default");

    std::string why;
    const char *keyArg = operation == DeleteSection ? nullptr : key.c_str();
    const char *valueArg = operation == Write ? value.c_str() : nullptr;
    BOOL done = WriteProfileString(section.c_str(), keyArg, valueArg);

    // What the store should have done.  A write needs a regular file (or
    // none) behind the name, a plain lock and room under the size limit; a
    // deletion finds nothing to delete where no profile is, and otherwise
    // needs what a write needs.
    std::string clean = value;
    for (char &c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    std::optional<std::string_view> keyName;
    if (keyArg) keyName = key;
    bool named = profile::refusal(section, keyName).empty();
    bool lockOk = lockKind == NoLock || lockKind == OwnLock;
    bool profileThere = kind == Regular || kind == Link || kind == Huge || kind == Edge;
    bool writable = kind == Regular || kind == Link || kind == Dangling || kind == Missing || kind == Edge;
    std::optional<std::string> expected;
    bool succeeds = false, untouched = false;
    profile::Document d(current);
    if (operation == Write) {
        if (writable) expected = d.with(section, key, clean);
        succeeds = named && writable && lockOk && expected->size() <= size_t(profile::kMaxProfileSize);
    } else if (named && !profileThere) {
        succeeds = untouched = true;
    } else if (named && kind != Huge && lockOk) {
        expected = operation == DeleteKey ? d.withoutKey(section, key) : d.withoutSection(section);
        succeeds = true;
        untouched = !expected;
    }
    FUZZ_CHECK(bool(done) == succeeds, "kind %d, lock %d, operation %d: %s", kind, lockKind, operation,
               done ? "done" : "refused");

    FUZZ_CHECK(!fs::exists(elsewhere) && !fs::is_symlink(elsewhere), "nothing is made where the lock's link points");
    FUZZ_CHECK(temporaries(dir) == (leftover ? 1 : 0) || (leftover && temporaries(dir) == 0),
               "no temporary copy of this write is left");
    if (leftover && done && !untouched) FUZZ_CHECK(!fs::exists(dead), "a dead writer's copy goes under the lock");
    FUZZ_CHECK(kindAt(file).rfind("link", 0) == linkBefore.rfind("link", 0), "a link stays a link");
    if (lockKind == LockLink) FUZZ_CHECK(kindAt(lockTarget).rfind("link", 0) == 0, "a planted link stays");
    if (lockKind == LockFifo) FUZZ_CHECK(kindAt(lockTarget) == "fifo", "a planted FIFO stays");
    if (lockKind == LockDirectory) FUZZ_CHECK(kindAt(lockTarget) == "directory", "a planted directory stays");
    if (!done || untouched) {
        FUZZ_CHECK(kindAt(target) == before, "a refused write leaves what stands at the name: %s", before.c_str());
        return 0;
    }
    FUZZ_CHECK(fuzz::readFile(target) == *expected, "the file is the edit of what it was");
    char back[64];
    GetProfileString(section.c_str(), keyArg, "\x01", back, sizeof back);
    if (operation == Write)
        FUZZ_CHECK(std::string(back) == unquoted(trim(clean)).substr(0, sizeof back - 1), "the value reads back");
    else
        FUZZ_CHECK(std::string(back) == "\x01", "what was deleted reads as missing");
    return 0;
}
