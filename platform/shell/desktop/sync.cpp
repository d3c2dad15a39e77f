// The desktop sync's plan and its application, safe against a kill.
//
// A sync reads [Extensions], the MIME database, the mimeapps.list files and
// its record of what it claimed; works out the new text of every file it
// must change; and then writes them one after the other, each replaced
// atomically.  If one write fails, those before it are put back, so a
// failed sync leaves the desktop as it found it.
//
// A kill can still stop it between two files.  So the record is a journal:
// before any mimeapps.list is written it already holds every type being
// claimed (State=claiming) and every type being given back
// (State=releasing), with the lines each had; only after the files are
// written is it settled.  The next sync finds such a type and looks at the
// files: a claim that did not reach them is made again, a release that did
// not is made again, so no kill loses a default for good.
#include "shell/desktop/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "kernel/profile.h"
#include "shell/desktop/desktop_file.h"
#include "shell/desktop/keyfile.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/mime_package.h"
#include "shell/desktop/mimeapps.h"
#include "shell/desktop/xdg.h"

namespace shell::sync {
namespace {

// Record keys, in the group named after each claimed type.
const char kDefaultFile[] = "DefaultFile";  // where our default went
const char kDefault[] = "Default";          // the default line before; absent when none
const char kAdded[] = "Added";              // the added associations before; absent when none
const char kPrevious[] = "Previous";        // the desktop's default before, for the opener
const char kSuffix[] = "OwnTypeOf";         // for our own types: the suffix
const char kState[] = "State";              // while the files are written: what is under way
const char kClaiming[] = "claiming";
const char kReleasing[] = "releasing";
// Groups we added to a mimeapps.list, as "path|group" keys of this group,
// taken out again when they are empty.
const char kCreated[] = "Created groups";
// The mimeapps.list files that were not there before we wrote them, so
// that one we empty again goes too.
const char kCreatedFiles[] = "Created files";
// The suffixes left alone, each with its launchable type, so that the user
// is told once and not at every sync.
const char kLeftAlone[] = "Left alone";

// How long a sync waits for the one running before it gives up.
constexpr std::chrono::seconds kSyncWait{20};

bool blank(const std::string &s) { return s.find_first_not_of(" \t") == std::string::npos; }

// A file as read, and what the plan makes of it.
struct Edit {
    desktop_file::Text before;
    KeyFile after;
};

class Plan {
public:
    KeyFile &file(const std::string &path) {
        auto it = edits_.find(path);
        if (it == edits_.end()) {
            Edit e;
            e.before = desktop_file::read(path);
            if (e.before.refused() && problem_.empty()) problem_ = e.before.why;
            e.after = KeyFile(e.before.text);
            it = edits_.emplace(path, std::move(e)).first;
            order_.push_back(path);
        }
        return it->second.after;
    }
    bool existed(const std::string &path) {
        file(path);
        return edits_.at(path).before.exists;
    }
    // Refuses a file it could not read, and refuses to write a damaged
    // one: the desktop ignores all of it, and our lines in it would be
    // ignored with the rest.
    bool check(std::string &why) const {
        if (!problem_.empty()) {
            why = problem_;
            return false;
        }
        for (const auto &[path, e] : edits_) {
            if (e.before.text == e.after.text()) continue;
            std::string damage = KeyFile(e.before.text).damage();
            if (!damage.empty()) {
                why = path + ": " + damage + "; the desktop does not read the file, so it was left as it is";
                return false;
            }
        }
        return true;
    }
    // Writes every changed file; on a failure puts back those written
    // before it.  undone tells whether all of them could be.
    bool apply(const std::set<std::string> &removable, std::string &why, bool &undone) const;
    bool emptied(const std::string &path) const {
        auto it = edits_.find(path);
        return it != edits_.end() && it->second.after.text().empty();
    }

private:
    std::map<std::string, Edit> edits_;
    std::vector<std::string> order_;
    std::string problem_;
};

// Writes one file, but only over the text the plan was made from: a file
// changed meanwhile by someone else is not overwritten with a stale plan.
// A file that ends empty and was ours alone goes.
bool writeOver(const std::string &path, const desktop_file::Text &expected, const std::string &text, bool existed,
               std::string &why) {
    desktop_file::Text now = desktop_file::read(path);
    if (now.refused()) {
        why = now.why;
        return false;
    }
    if (now.exists != expected.exists || now.text != expected.text) {
        why = path + " changed while the sync ran";
        return false;
    }
    return desktop_file::write(path, text, existed, why);
}

bool Plan::apply(const std::set<std::string> &removable, std::string &why, bool &undone) const {
    std::vector<std::string> done;
    undone = true;
    for (const std::string &path : order_) {
        const Edit &e = edits_.at(path);
        if (e.before.text == e.after.text()) continue;
        if (writeOver(path, e.before, e.after.text(), e.before.exists && !removable.count(path), why)) {
            done.push_back(path);
            continue;
        }
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            const Edit &d = edits_.at(*it);
            desktop_file::Text ours{!d.after.text().empty() || (d.before.exists && !removable.count(*it)),
                                    d.after.text(), ""};
            std::string undo;
            bool putBack = writeOver(*it, ours, d.before.text, d.before.exists, undo);
            if (!putBack) why += "; and could not put back " + *it + ": " + undo;
            undone = undone && putBack;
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
    // Scripts the database does not make kinds of executables.
    "application/x-php",             "application/x-perl",
    "text/x-python",                 "text/x-python3",
    "application/x-ruby",            "text/x-tcl",
    "text/x-lua",                    "application/x-awk",
    "application/x-csh",
};

// The suffixes of [Extensions] that have a command, in file order: one
// read of the section, however many it holds.
std::vector<std::string> associatedSuffixes() {
    std::vector<std::string> suffixes;
    if (auto entries = profile::section("Extensions"))
        for (const auto &[key, command] : *entries)
            if (!blank(command)) suffixes.push_back(key);
    return suffixes;
}

struct Wanted {
    std::map<std::string, std::string> types;  // type -> a suffix that needs it
    std::map<std::string, std::string> own;    // our own type -> its suffix
    std::map<std::string, std::string> refused;  // suffix -> its launchable type
};

Wanted wantedTypes(const mime::Database &db, const std::vector<std::string> &suffixes) {
    Wanted w;
    for (const std::string &suffix : suffixes) {
        std::vector<std::string> types = db.typesOfSuffix(suffix);
        std::erase_if(types, [&](const std::string &t) { return t == ownType(suffix); });
        std::vector<std::string> refused = launchableTypes(db, types);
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

// Everything the sync works with, read once.
struct Sync {
    const mime::Database &db;
    const mimeapps::Lists &lists;
    Plan plan;
    KeyFile record;
    // The files a sync may write: the user's mimeapps.list and the user's
    // desktop-specific ones (of any desktop, for a claim made under
    // another $XDG_CURRENT_DESKTOP), never a path the record merely names.
    bool ours(const std::string &path) const {
        std::string dir = xdg::configHome() + "/", suffix = "-mimeapps.list";
        if (path == mimeapps::userFile()) return true;
        if (path.rfind(dir, 0) != 0 || path.size() <= dir.size() + suffix.size()) return false;
        std::string name = path.substr(dir.size());
        return name.find('/') == std::string::npos && name.ends_with(suffix) && name[0] != '.';
    }

    // Sets a mimeapps.list line, noting the group (and the file) if we are
    // the ones adding it.
    void setLine(const std::string &path, const std::string &group, const std::string &type,
                 const std::string &value) {
        KeyFile &f = plan.file(path);
        if (!plan.existed(path)) record.set(kCreatedFiles, path, "true");
        if (!f.hasGroup(group)) record.set(kCreated, createdKey(path, group), "true");
        f.set(group, type, value);
    }
};

// Our list: the opener first, then what was there, so that the desktop
// still finds the old application if the opener is ever uninstalled.
std::string withOpener(const std::optional<std::string> &before) {
    return std::string(kOpener) + ";" + before.value_or("");
}

// The list without the opener, wherever in it the desktop moved it, and
// every other byte of it as it was; empty when nothing else is in it.
std::string withoutOpener(const std::string &list) {
    std::vector<std::string> kept;
    for (size_t start = 0;;) {
        size_t semi = list.find(';', start);
        std::string piece = list.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (splitList(piece) != std::vector<std::string>{kOpener}) kept.push_back(piece);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    std::string out;
    for (size_t i = 0; i < kept.size(); i++) out += (i ? ";" : "") + kept[i];
    return splitList(out).empty() ? "" : out;
}

// A line as it was before a claim, less any opener in it: one left there by
// another program's stale copy of the file (GLib writes without a lock) is
// no choice of the user's, and must not come back on release.
std::optional<std::string> lineBefore(const std::optional<std::string> &line) {
    if (!line) return line;
    std::vector<std::string> ids = splitList(*line);
    if (std::find(ids.begin(), ids.end(), kOpener) == ids.end()) return line;
    std::string rest = withoutOpener(*line);
    return rest.empty() ? std::nullopt : std::optional<std::string>(rest);
}

void claim(Sync &s, const std::string &type, const Wanted &w) {
    std::string defaults = s.lists.fileDecidingDefault(type);
    std::string user = mimeapps::userFile();
    auto oldDefault = lineBefore(s.plan.file(defaults).value(mimeapps::kDefaults, type));
    auto oldAdded = lineBefore(s.plan.file(user).value(mimeapps::kAdded, type));
    s.record.set(type, kDefaultFile, defaults);
    if (oldDefault) s.record.set(type, kDefault, *oldDefault);
    if (oldAdded) s.record.set(type, kAdded, *oldAdded);
    if (auto previous = s.lists.defaultFor(type, kOpener)) s.record.set(type, kPrevious, *previous);
    if (auto own = w.own.find(type); own != w.own.end()) s.record.set(type, kSuffix, own->second);
    s.record.set(type, kState, kClaiming);
    s.setLine(defaults, mimeapps::kDefaults, type, withOpener(oldDefault));
    s.setLine(user, mimeapps::kAdded, type, withOpener(oldAdded));
}

// The files and groups of a claimed type's two lines, as the record has
// them; a file that is not one of ours to write is never touched.
struct Place {
    std::string path, group;
    const char *key;
};

std::vector<Place> placesOf(const Sync &s, const std::string &type) {
    std::vector<Place> places;
    std::string defaults = s.record.value(type, kDefaultFile).value_or(mimeapps::userFile());
    if (s.ours(defaults)) places.push_back({defaults, mimeapps::kDefaults, kDefault});
    places.push_back({mimeapps::userFile(), mimeapps::kAdded, kAdded});
    return places;
}

// A claim a kill may have kept from the files is made again: a line that
// is still the one recorded from before gets the opener.
void repairClaim(Sync &s, const std::string &type, Outcome &out) {
    bool repaired = false;
    for (const Place &p : placesOf(s, type)) {
        KeyFile &f = s.plan.file(p.path);
        auto before = s.record.value(type, p.key);
        if (f.value(p.group, type) == before) {
            s.setLine(p.path, p.group, type, withOpener(before));
            repaired = true;
        }
    }
    if (repaired) out.claimed.push_back(type);
}

// Puts each line back as it was if it is still what we made it; a line
// the user (or GLib for them) changed since keeps their choice, less the
// opener.
void giveBack(Sync &s, const std::string &type) {
    for (const Place &p : placesOf(s, type)) {
        KeyFile &f = s.plan.file(p.path);
        auto before = s.record.value(type, p.key);
        auto now = f.value(p.group, type);
        if (!now || now == before) continue;
        if (now == withOpener(before)) {
            if (before)
                f.set(p.group, type, *before);
            else
                f.remove(p.group, type);
        } else {
            std::string rest = withoutOpener(*now);
            if (splitList(*now).size() == splitList(rest).size()) continue;  // the opener is not in it
            if (rest.empty())
                f.remove(p.group, type);
            else
                f.set(p.group, type, rest);
        }
    }
}

// The groups we added and nothing uses any more go too, so that the file
// is again what it was before the first claim.  Only our own files are
// named here; any other path in the record is not ours and is dropped.
void dropEmptyGroups(Sync &s) {
    for (const std::string &key : s.record.keys(kCreated)) {
        size_t bar = key.rfind('|');
        std::string path = bar == std::string::npos ? "" : key.substr(0, bar);
        if (!s.ours(path)) {
            s.record.remove(kCreated, key);
            continue;
        }
        std::string group = key.substr(bar + 1);
        KeyFile &f = s.plan.file(path);
        f.removeIfEmpty(group);
        if (!f.hasGroup(group)) s.record.remove(kCreated, key);
    }
    s.record.removeIfEmpty(kCreated);
}

// Every group of the record named by a MIME type with a DefaultFile is a
// claimed type; any other is not ours to act on.
std::vector<std::string> claimedTypes(const KeyFile &record) {
    std::vector<std::string> types;
    for (const std::string &g : record.groups())
        if (mime::validType(g) && record.value(g, kDefaultFile)) types.push_back(g);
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

// Waits at most the limit for flock(); false when it is still held.
bool lockWithin(int fd, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Holds the sync's own lock: one sync at a time.  A sync that finds one
// running waits its turn, but only one waits: a later one finds the
// waiting one (which will read everything afresh once it runs) and gives
// way, so any number of changes costs at most two syncs.  The lock is the
// user's own regular file; a link planted at its name is not followed, or
// we would create a file where it points.
class SyncLock {
public:
    explicit SyncLock(std::string &why) {
        std::string dir = xdg::dataHome() + "/forkopen";
        std::string name = dir + "/sync.lock";
        if (!makePrivateDir(dir)) {
            why = "cannot create " + dir + ": " + std::strerror(errno);
            return;
        }
        queue_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        struct stat st;
        if (queue_ < 0 || fd_ < 0) {
            why = "cannot lock " + name + ": " + std::strerror(errno);
        } else if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            why = "cannot lock " + name + ": it is not a regular file of this user's; remove it";
        } else if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        } else if (flock(queue_, LOCK_EX | LOCK_NB) != 0) {
            gaveWay_ = true;
        } else if (lockWithin(fd_, kSyncWait)) {
            // Running now, and reading from here on: a sync that comes
            // after this point must wait for us, not leave its work to us.
            flock(queue_, LOCK_UN);
            return;
        } else {
            why = "another desktop sync has run for " + std::to_string(kSyncWait.count()) +
                  " s and still holds " + name;
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    ~SyncLock() {
        if (fd_ >= 0) close(fd_);
        if (queue_ >= 0) close(queue_);
    }
    bool held() const { return fd_ >= 0; }
    bool gaveWay() const { return gaveWay_; }

private:
    int fd_ = -1, queue_ = -1;
    bool gaveWay_ = false;
};

// Refuses a package folder that update-mime-database would hang on: it
// reads every entry there, and a FIFO would keep it waiting for ever.
bool packagesReadable(std::string &why) {
    std::string dir = xdg::dataHome() + "/mime/packages";
    for (const std::string &name : package::entries(dir)) {
        struct stat st;
        std::string path = dir + "/" + name;
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            why = path + " is not a regular file, and update-mime-database would wait on it for ever; remove it";
            return false;
        }
    }
    return true;
}

// The same journal, settled: the released types gone, nothing under way,
// the groups and files that are empty again taken out.
void settle(Sync &s, const std::vector<std::string> &released) {
    for (const std::string &type : released) {
        for (const std::string &key : s.record.keys(type)) s.record.remove(type, key);
        s.record.removeIfEmpty(type);
    }
    for (const std::string &type : claimedTypes(s.record)) s.record.remove(type, kState);
    dropEmptyGroups(s);
}

Outcome bringInLine(const std::vector<std::string> &suffixes) {
    Outcome out;
    if (xdg::dataHome().empty() || xdg::configHome().empty()) {
        out.ok = false;
        out.why = "HOME is not set to an absolute path, so the desktop's folders are unknown";
        return out;
    }
    SyncLock lock(out.why);
    if (lock.gaveWay()) {
        out.notes.push_back("another desktop sync is waiting to run, and does this one's work");
        return out;
    }
    if (!lock.held()) {
        out.ok = false;
        return out;
    }
    std::string problem;
    mime::Database db = mime::Database::load(problem);
    mimeapps::Lists lists = mimeapps::Lists::load(db, problem);
    Wanted w = wantedTypes(db, suffixes);
    desktop_file::Text recordBefore = desktop_file::read(recordFile());
    if (recordBefore.refused() && problem.empty()) problem = recordBefore.why;
    Sync s{db, lists, Plan{}, KeyFile(recordBefore.text)};
    out.ok = false;
    if (!problem.empty()) {
        out.why = problem;
        return out;
    }
    if (!s.record.damage().empty()) {
        out.why = recordFile() + ": " + s.record.damage() + "; remove the file and run winopen --sync";
        return out;
    }

    std::vector<std::string> released;
    for (const std::string &type : claimedTypes(s.record)) {
        bool pending = s.record.value(type, kState).has_value();
        if (w.types.count(type)) {
            if (pending) repairClaim(s, type, out);
            continue;
        }
        giveBack(s, type);
        s.record.set(type, kState, kReleasing);
        released.push_back(type);
        out.released.push_back(type);
    }
    for (const auto &[type, suffix] : w.types) {
        if (s.record.value(type, kDefaultFile)) continue;
        claim(s, type, w);
        out.claimed.push_back(type);
    }
    std::string journal = s.record.text();
    settle(s, released);
    noteLeftAlone(s.record, w, out);
    std::set<std::string> removable;
    for (const std::string &path : s.record.keys(kCreatedFiles))
        if (s.ours(path) && s.plan.emptied(path)) removable.insert(path);
    for (const std::string &path : s.record.keys(kCreatedFiles))
        if (removable.count(path) || !s.ours(path) || claimedTypes(s.record).empty()) s.record.remove(kCreatedFiles, path);
    s.record.removeIfEmpty(kCreatedFiles);

    std::map<std::string, std::string> own;
    for (const std::string &type : claimedTypes(s.record))
        if (auto suffix = s.record.value(type, kSuffix)) own[type] = *suffix;
    std::string packageBefore = package::current(problem);
    std::string packageAfter = package::text(own);
    bool packageChanged = packageBefore != packageAfter;

    if (!problem.empty()) {
        out.why = problem;
        return out;
    }
    if (!s.plan.check(out.why)) return out;
    if (packageChanged && !packagesReadable(out.why)) return out;
    // The journal first, so that a kill from here on leaves the record
    // naming every type whose lines may be half-way.
    if (journal != recordBefore.text && !desktop_file::write(recordFile(), journal, false, out.why)) return out;
    // Our own types next: a default for a type the database does not have
    // yet would point at nothing.
    if (packageChanged && !package::install(packageAfter, out.why)) {
        std::string ignored;
        package::install(packageBefore, ignored);
        desktop_file::write(recordFile(), recordBefore.text, false, ignored);
        return out;
    }
    bool undone = true;
    if (!s.plan.apply(removable, out.why, undone)) {
        std::string undo;
        if (packageChanged && !package::install(packageBefore, undo)) out.why += "; " + undo;
        // Back to the record as it was, when the files are; a file that
        // could not be put back (another program wrote it meanwhile) is
        // still named by the journal, and the next sync settles it.
        std::string ignored;
        if (undone) desktop_file::write(recordFile(), recordBefore.text, false, ignored);
        return out;
    }
    if (s.record.text() != journal && !desktop_file::write(recordFile(), s.record.text(), false, out.why))
        return out;
    out.ok = true;
    return out;
}

// A file that changed under the sync (the desktop's own tools write
// mimeapps.list without any lock) is read again and the sync made again.
Outcome withRetries(const std::vector<std::string> &suffixes) {
    Outcome out;
    for (int attempt = 0; attempt < 3; attempt++) {
        out = bringInLine(suffixes);
        if (out.ok || out.why.find("changed while the sync ran") == std::string::npos) break;
    }
    if (!out.ok) {
        out.claimed.clear();
        out.released.clear();
    }
    return out;
}

}  // namespace

std::string recordFile() {
    std::string home = xdg::dataHome();
    return home.empty() ? "" : home + "/forkopen/desktop-claims.list";
}

bool enabled() {
    std::string v = mime::lowerCase(profile::find("windows", "DesktopSync").value_or("yes"));
    return !(v == "0" || v == "no" || v == "off" || v == "false");
}

std::vector<std::string> launchableTypes(const mime::Database &db, const std::vector<std::string> &types) {
    std::vector<std::string> found;
    for (const std::string &t : types)
        if (launchable(db, t)) found.push_back(t);
    return found;
}

bool launchable(const mime::Database &db, const std::string &type) {
    for (const std::string &t : db.typeAndParents(type))
        for (const char *l : kLaunchers)
            if (t == l) return true;
    return false;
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

std::optional<std::string> previousDefault(const std::string &type, std::string &why) {
    std::string file = recordFile();
    if (file.empty()) return std::nullopt;
    desktop_file::Text t = desktop_file::read(file);
    if (t.refused()) {
        why = t.why;
        return std::nullopt;
    }
    return KeyFile(std::move(t.text)).value(type, kPrevious);
}

Outcome run() {
    Outcome out = withRetries(associatedSuffixes());
    if (out.ok && !associatedSuffixes().empty() && !mimeapps::desktopEntry(kOpener))
        out.notes.push_back(std::string(kOpener) + " is not installed in an applications folder of "
                            "$XDG_DATA_HOME or $XDG_DATA_DIRS: the desktop passes it over until it is");
    return out;
}

Outcome release() { return withRetries({}); }

}  // namespace shell::sync
