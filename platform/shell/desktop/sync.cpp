// The desktop sync's plan and its all-or-nothing application.
//
// A sync reads [Extensions], the MIME database, the mimeapps.list files and
// its record of what it claimed; works out the new text of every file it
// must change; and then writes them one after the other, each with the
// profile store's discipline.  If one write fails, those before it are put
// back, so a failed sync leaves the desktop as it found it.
#include "shell/desktop/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "kernel/profile.h"
#include "shell/desktop/keyfile.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/mimeapps.h"
#include "shell/desktop/mime_package.h"
#include "shell/desktop/xdg.h"

namespace shell::sync {
namespace {

// Record keys, in the group named after each claimed type.
const char kDefaultFile[] = "DefaultFile";  // where our default went
const char kDefault[] = "Default";          // the default line before; absent when none
const char kAdded[] = "Added";              // the added associations before; absent when none
const char kPrevious[] = "Previous";        // the desktop's default before, for the opener
const char kSuffix[] = "OwnTypeOf";         // for our own types: the suffix
// Groups we added to a mimeapps.list, as "path|group" keys of this group,
// taken out again when they are empty.
const char kCreated[] = "Created groups";
// The suffixes left alone, each with its launchable type, so that the user
// is told once and not at every sync.
const char kLeftAlone[] = "Left alone";

bool blank(const std::string &s) { return s.find_first_not_of(" \t") == std::string::npos; }

// A file as read, and what the plan makes of it.
struct Edit {
    std::string before;
    KeyFile after;
};

class Plan {
public:
    KeyFile &file(const std::string &path) {
        auto it = edits_.find(path);
        if (it == edits_.end()) {
            Edit e;
            e.before = fileText(path);
            e.after = KeyFile(e.before);
            it = edits_.emplace(path, std::move(e)).first;
            order_.push_back(path);
        }
        return it->second.after;
    }
    // Refuses to write a damaged file: the desktop ignores all of it, and
    // our lines in it would be ignored with the rest.
    bool check(std::string &why) const {
        for (const auto &[path, e] : edits_) {
            if (e.before == e.after.text()) continue;
            std::string damage = KeyFile(e.before).damage();
            if (!damage.empty()) {
                why = path + ": " + damage + "; the desktop does not read the file, so it was left as it is";
                return false;
            }
        }
        return true;
    }
    bool apply(std::string &why) const;

private:
    std::map<std::string, Edit> edits_;
    std::vector<std::string> order_;
};

// Writes one file, but only over the text the plan was made from: a file
// changed meanwhile by someone else is not overwritten with a stale plan.
std::string writeOver(const std::string &path, const std::string &expected, const std::string &text) {
    return profile::rewrite(path, [&](std::string &current, std::string &why) {
        if (current != expected) {
            why = path + " changed while the sync ran; run winopen --sync again";
            return false;
        }
        current = text;
        return true;
    });
}

bool Plan::apply(std::string &why) const {
    std::vector<std::string> done;
    for (const std::string &path : order_) {
        const Edit &e = edits_.at(path);
        if (e.before == e.after.text()) continue;
        why = writeOver(path, e.before, e.after.text());
        if (why.empty()) {
            done.push_back(path);
            continue;
        }
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            const Edit &d = edits_.at(*it);
            std::string undo = writeOver(*it, d.after.text(), d.before);
            if (!undo.empty()) why += "; and could not put back " + *it + ": " + undo;
        }
        return false;
    }
    return true;
}

const char *const kLaunchers[] = {
    "application/x-executable",      "application/x-sharedlib",
    "application/x-shellscript",     "application/x-desktop",
    "application/x-ms-dos-executable", "application/x-pie-executable",
    "application/x-msi",             "application/x-ms-shortcut",
    "application/x-msdownload",      "application/vnd.microsoft.portable-executable",
    "application/vnd.appimage",      "application/x-iso9660-appimage",
};

bool launchable(const std::string &type) {
    for (const std::string &t : mime::typeAndParents(type))
        for (const char *l : kLaunchers)
            if (t == l) return true;
    return false;
}

// The suffixes of [Extensions] that have a command, in file order.
std::vector<std::string> associatedSuffixes() {
    std::vector<std::string> suffixes;
    for (const std::string &key : profile::keys("Extensions").value_or(std::vector<std::string>{}))
        if (!blank(profile::find("Extensions", key).value_or(""))) suffixes.push_back(key);
    return suffixes;
}

struct Wanted {
    std::map<std::string, std::string> types;  // type -> a suffix that needs it
    std::map<std::string, std::string> own;    // our own type -> its suffix
    std::map<std::string, std::string> refused;  // suffix -> its launchable type
};

Wanted wantedTypes(const std::vector<std::string> &suffixes) {
    Wanted w;
    for (const std::string &suffix : suffixes) {
        std::vector<std::string> types = mime::typesOfSuffix(suffix);
        std::erase_if(types, [&](const std::string &t) { return t == ownType(suffix); });
        std::vector<std::string> refused = launchableTypes(types);
        if (!refused.empty()) {
            w.refused[suffix] = refused.front();
            continue;
        }
        if (types.empty()) {
            types.push_back(ownType(suffix));
            w.own[types.back()] = suffix;
        }
        for (const std::string &t : types) w.types.emplace(t, suffix);
    }
    return w;
}

std::string createdKey(const std::string &path, const std::string &group) { return path + "|" + group; }

// Sets a mimeapps.list line, noting the group if we are the ones adding it.
void setLine(Plan &plan, KeyFile &record, const std::string &path, const std::string &group,
             const std::string &type, const std::string &value) {
    KeyFile &f = plan.file(path);
    if (!f.hasGroup(group)) record.set(kCreated, createdKey(path, group), "true");
    f.set(group, type, value);
}

// Our list: the opener first, then what was there, so that the desktop
// still finds the old application if the opener is ever uninstalled.
std::string withOpener(const std::optional<std::string> &before) {
    return std::string(kOpener) + ";" + before.value_or("");
}

void claim(Plan &plan, KeyFile &record, const std::string &type, const Wanted &w) {
    std::string defaults = mimeapps::fileDecidingDefault(type);
    std::string user = mimeapps::userFile();
    auto oldDefault = plan.file(defaults).value(mimeapps::kDefaults, type);
    auto oldAdded = plan.file(user).value(mimeapps::kAdded, type);
    record.set(type, kDefaultFile, defaults);
    if (oldDefault) record.set(type, kDefault, *oldDefault);
    if (oldAdded) record.set(type, kAdded, *oldAdded);
    if (auto previous = mimeapps::defaultFor(type, kOpener)) record.set(type, kPrevious, *previous);
    if (auto own = w.own.find(type); own != w.own.end()) record.set(type, kSuffix, own->second);
    setLine(plan, record, defaults, mimeapps::kDefaults, type, withOpener(oldDefault));
    setLine(plan, record, user, mimeapps::kAdded, type, withOpener(oldAdded));
}

// Puts a line back as it was, if it is still what we made it; a choice the
// user made since then is theirs to keep.
void restoreLine(Plan &plan, const KeyFile &record, const std::string &path, const std::string &group,
                 const std::string &type, const char *key) {
    KeyFile &f = plan.file(path);
    auto before = record.value(type, key);
    if (f.value(group, type) != withOpener(before)) return;
    if (before)
        f.set(group, type, *before);
    else
        f.remove(group, type);
}

void giveBack(Plan &plan, KeyFile &record, const std::string &type) {
    std::string defaults = record.value(type, kDefaultFile).value_or(mimeapps::userFile());
    restoreLine(plan, record, defaults, mimeapps::kDefaults, type, kDefault);
    restoreLine(plan, record, mimeapps::userFile(), mimeapps::kAdded, type, kAdded);
    for (const std::string &key : record.keys(type)) record.remove(type, key);
    record.removeIfEmpty(type);
}

// The groups we added and nothing uses any more go too, so that the file
// is again what it was before the first claim.
void dropEmptyGroups(Plan &plan, KeyFile &record) {
    for (const std::string &key : record.keys(kCreated)) {
        size_t bar = key.rfind('|');
        if (bar == std::string::npos) continue;
        std::string path = key.substr(0, bar), group = key.substr(bar + 1);
        KeyFile &f = plan.file(path);
        f.removeIfEmpty(group);
        if (!f.hasGroup(group)) record.remove(kCreated, key);
    }
    record.removeIfEmpty(kCreated);
}

// Every group of the record but the bookkeeping ones is a claimed type.
std::vector<std::string> claimedTypes(const KeyFile &record) {
    std::vector<std::string> types;
    for (const std::string &g : record.groups())
        if (g != kCreated && g != kLeftAlone && record.value(g, kDefaultFile)) types.push_back(g);
    return types;
}

// Notes each suffix left alone, and remembers them so that a new one can
// be told apart; those no longer left alone are forgotten.
void noteLeftAlone(KeyFile &record, const Wanted &w, Outcome &out) {
    for (const auto &[suffix, type] : w.refused) {
        out.notes.push_back("." + suffix + " files are " + type +
                            ", which the desktop starts as programs: left alone");
        if (record.value(kLeftAlone, suffix) == type) continue;
        out.newlyLeftAlone.push_back(suffix);
        record.set(kLeftAlone, suffix, type);
    }
    for (const std::string &suffix : record.keys(kLeftAlone))
        if (!w.refused.count(suffix)) record.remove(kLeftAlone, suffix);
    record.removeIfEmpty(kLeftAlone);
}

// Makes the folder of our record and lock, and any parent missing, the
// user's alone, as the base directory rules ask of a folder made to write
// in: nobody else can then open the lock and hold it.
bool makePrivateDir(const std::string &dir) {
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    size_t slash = dir.rfind('/');
    if (errno != ENOENT || slash == std::string::npos || slash == 0) return false;
    return makePrivateDir(dir.substr(0, slash)) && (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
}

// Holds the sync's own lock: one sync at a time, the others wait their turn
// (each reads everything afresh, so the last one leaves the desktop right).
// The lock is the user's own regular file; a link planted at its name is
// not followed, or we would create a file where it points.
class SyncLock {
public:
    explicit SyncLock(std::string &why) {
        std::string dir = xdg::dataHome() + "/forkopen";
        std::string name = dir + "/sync.lock";
        if (!makePrivateDir(dir)) {
            why = "cannot create " + dir + ": " + std::strerror(errno);
            return;
        }
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ < 0) {
            why = "cannot lock " + name + ": " + std::strerror(errno);
            return;
        }
        struct stat st;
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            why = "cannot lock " + name + ": it is not a regular file of this user's; remove it";
        } else if (flock(fd_, LOCK_EX) != 0) {
            why = "cannot lock " + name + ": " + std::strerror(errno);
        } else {
            return;
        }
        close(fd_);
        fd_ = -1;
    }
    ~SyncLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

Outcome bringInLine(const Wanted &w) {
    Outcome out;
    SyncLock lock(out.why);
    if (!lock.held()) {
        out.ok = false;
        return out;
    }
    Plan plan;
    KeyFile &record = plan.file(recordFile());
    for (const std::string &type : claimedTypes(record)) {
        if (w.types.count(type)) continue;
        giveBack(plan, record, type);
        out.released.push_back(type);
    }
    for (const auto &[type, suffix] : w.types) {
        if (record.value(type, kDefaultFile)) continue;
        claim(plan, record, type, w);
        out.claimed.push_back(type);
    }
    dropEmptyGroups(plan, record);
    noteLeftAlone(record, w, out);

    std::map<std::string, std::string> own;
    for (const std::string &type : claimedTypes(record))
        if (auto suffix = record.value(type, kSuffix)) own[type] = *suffix;
    std::string packageBefore = package::current();
    std::string packageAfter = package::text(own);
    bool packageChanged = packageBefore != packageAfter;

    out.ok = false;
    if (!plan.check(out.why)) return out;
    // Our own types first: a default for a type the database does not have
    // yet would point at nothing.
    if (packageChanged && !package::install(packageAfter, out.why)) {
        std::string ignored;
        package::install(packageBefore, ignored);
        return out;
    }
    if (!plan.apply(out.why)) {
        std::string undo;
        if (packageChanged && !package::install(packageBefore, undo)) out.why += "; " + undo;
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace

std::string recordFile() { return xdg::dataHome() + "/forkopen/desktop-claims.list"; }

bool enabled() {
    std::string v = mime::lowerCase(profile::find("windows", "DesktopSync").value_or("yes"));
    return !(v == "0" || v == "no" || v == "off" || v == "false");
}

std::vector<std::string> launchableTypes(const std::vector<std::string> &types) {
    std::vector<std::string> found;
    for (const std::string &t : types)
        if (launchable(t)) found.push_back(t);
    return found;
}

std::string ownType(const std::string &suffix) {
    static const char hex[] = "0123456789abcdef";
    std::string name = "application/x-forkopen-";
    for (unsigned char c : mime::lowerCase(suffix)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            name += char(c);
        } else {
            name += '_';
            name += hex[c >> 4];
            name += hex[c & 15];
        }
    }
    return name;
}

std::optional<std::string> previousDefault(const std::string &type) {
    return KeyFile(fileText(recordFile())).value(type, kPrevious);
}

Outcome run() {
    Wanted w = wantedTypes(associatedSuffixes());
    Outcome out = bringInLine(w);
    if (!w.types.empty() && !mimeapps::desktopEntry(kOpener))
        out.notes.push_back(std::string(kOpener) + " is not installed in an applications folder of "
                            "$XDG_DATA_HOME or $XDG_DATA_DIRS: the desktop passes it over until it is");
    return out;
}

Outcome release() { return bringInLine(Wanted{}); }

}  // namespace shell::sync
