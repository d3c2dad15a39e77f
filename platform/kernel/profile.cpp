// WIN.INI on disk: GetProfileString and WriteProfileString.
//
// The file is kept as its bytes plus an index of its lines, so a write can
// change one value or add one line and leave every other byte as the user
// (or another program) left it.  Callers may rely on:
//   - names of sections and keys match with A to Z folded, blanks and tabs
//     around names and values ignored; of duplicates the first one counts;
//   - a read never writes and is a stat() when the file has not changed;
//   - a write is all or nothing, even when the writer is killed, and two
//     programs writing at once both keep their change.
#include "kernel/profile.h"

#include <windows.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace profile {
namespace {

// ------------------------------------------------------------ names

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string folded(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = fold(c);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool holdsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// ------------------------------------------------------------ the document

enum class Kind { Blank, Comment, Header, Key, Other };

// One line of the file.  Offsets are into Document::text; [start, contentEnd)
// is the line without its ending, [contentEnd, end) the ending itself.
struct Line {
    size_t start, contentEnd, end;
    Kind kind;
    std::string_view name, value;  // views into Document::text
    size_t valueBegin, valueEnd;
};

struct Section {
    size_t header = 0;                              // line index
    size_t lastKeyLine = SIZE_MAX;                  // where a new key goes after
    std::vector<size_t> keyOrder;                   // first line of each name
    std::unordered_map<std::string, size_t> keyAt;  // folded name -> line
};

struct Document {
    std::string text;
    std::vector<Line> lines;
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> sectionAt;  // folded name -> index
    bool crlf = false;

    const Section *section(std::string_view name) const {
        auto it = sectionAt.find(folded(trim(name)));
        return it == sectionAt.end() ? nullptr : &sections[it->second];
    }
    const Line *key(const Section &s, std::string_view name) const {
        auto it = s.keyAt.find(folded(trim(name)));
        return it == s.keyAt.end() ? nullptr : &lines[it->second];
    }
};

void classify(Line &line, std::string_view text, size_t contentStart) {
    std::string_view content = text.substr(contentStart, line.contentEnd - contentStart);
    std::string_view t = trim(content);
    line.kind = Kind::Other;
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == ';') {
        line.kind = Kind::Comment;
    } else if (t.front() == '[') {
        size_t close = t.find(']');
        if (close == std::string_view::npos) return;
        std::string_view name = trim(t.substr(1, close - 1));
        if (name.find('\0') != std::string_view::npos) return;
        line.kind = Kind::Header;
        line.name = name;
    } else if (size_t eq = t.find('='); eq != std::string_view::npos) {
        std::string_view name = trim(t.substr(0, eq));
        // A name with a NUL in it could never be asked for, nor listed.
        if (name.empty() || name.find('\0') != std::string_view::npos) return;
        size_t afterEq = size_t(t.data() - text.data()) + eq + 1;
        size_t vb = afterEq, ve = line.contentEnd;
        while (vb < ve && isBlank(text[vb])) vb++;
        while (ve > vb && isBlank(text[ve - 1])) ve--;
        line.kind = Kind::Key;
        line.name = name;
        line.valueBegin = vb;
        line.valueEnd = ve;
        line.value = text.substr(vb, ve - vb);
    }
}

void splitLines(Document &d) {
    std::string_view text = d.text;
    bool sawEnding = false;
    size_t pos = 0;
    while (pos < text.size()) {
        Line line{};
        line.start = pos;
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            line.contentEnd = line.end = text.size();
        } else {
            line.contentEnd = nl > pos && text[nl - 1] == '\r' ? nl - 1 : nl;
            line.end = nl + 1;
            if (!sawEnding) d.crlf = line.contentEnd + 1 == nl;
            sawEnding = true;
        }
        size_t contentStart = pos;
        if (pos == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
            contentStart = std::min<size_t>(3, line.contentEnd);
        classify(line, text, contentStart);
        d.lines.push_back(line);
        pos = line.end;
    }
}

void index(Document &d) {
    Section *current = nullptr;
    for (size_t i = 0; i < d.lines.size(); i++) {
        const Line &line = d.lines[i];
        if (line.kind == Kind::Header) {
            auto [it, fresh] = d.sectionAt.emplace(folded(line.name), d.sections.size());
            current = nullptr;
            // A later copy of a section is kept as text but never read.
            if (fresh) {
                current = &d.sections.emplace_back();
                current->header = i;
            }
        } else if (line.kind == Kind::Key && current) {
            current->lastKeyLine = i;
            if (current->keyAt.emplace(folded(line.name), i).second) current->keyOrder.push_back(i);
        }
    }
}

std::shared_ptr<const Document> parse(std::string text) {
    auto d = std::make_shared<Document>();
    d->text = std::move(text);
    splitLines(*d);
    index(*d);
    return d;
}

// ------------------------------------------------------------ editing

// Inserts whole lines at the end of line `after` (or at the start of the file
// when there are no lines).  A last line without an ending keeps that shape:
// the new lines go after it and the new last line has no ending either.
std::string insertLines(const Document &d, size_t after, const std::vector<std::string> &added) {
    const char *nl = d.crlf ? "\r\n" : "\n";
    std::string block;
    size_t at = 0;
    if (after != SIZE_MAX) {
        const Line &line = d.lines[after];
        at = line.end;
        bool unterminated = line.contentEnd == line.end;
        bool onlyBom = line.end <= 3 && line.start == 0 && d.text.substr(0, line.end) == "\xEF\xBB\xBF";
        if (unterminated && !onlyBom) {
            for (const std::string &a : added) block += nl + a;
            return d.text.substr(0, at) + block + d.text.substr(at);
        }
    }
    for (const std::string &a : added) block += a + nl;
    return d.text.substr(0, at) + block + d.text.substr(at);
}

std::string joined(std::string_view a, std::string_view b, std::string_view c) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

std::string withWrite(const Document &d, std::string_view section, std::string_view key,
                      const std::string &value) {
    std::string keyLine = joined(trim(key), "=", value);
    const Section *s = d.section(section);
    if (!s) {
        size_t last = d.lines.empty() ? SIZE_MAX : d.lines.size() - 1;
        return insertLines(d, last, {joined("[", trim(section), "]"), keyLine});
    }
    if (const Line *line = d.key(*s, key)) {
        std::string_view text = d.text;
        return joined(text.substr(0, line->valueBegin), value, text.substr(line->valueEnd));
    }
    size_t after = s->lastKeyLine != SIZE_MAX ? s->lastKeyLine : s->header;
    return insertLines(d, after, {keyLine});
}

std::string refusal(std::string_view section, std::string_view key) {
    std::string_view s = trim(section), k = trim(key);
    if (s.empty()) return "the section name is empty";
    if (s.find(']') != std::string_view::npos || holdsLineBreak(s))
        return "the section name holds \"]\" or a line break";
    if (k.empty()) return "the key name is empty";
    if (k.find('=') != std::string_view::npos) return "the key name holds \"=\"";
    if (k.front() == '[' || k.front() == ';') return "the key name begins with \"[\" or \";\"";
    if (holdsLineBreak(k)) return "the key name holds a line break";
    return "";
}

// ------------------------------------------------------------ the cache

struct Stamp {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
    bool operator==(const Stamp &o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

Stamp stampOf(const struct stat &st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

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

void remember(const std::string &path, const Stamp &stamp, std::shared_ptr<const Document> doc) {
    Cache &c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    c.path = path;
    c.stamp = stamp;
    c.doc = std::move(doc);
}

bool readAll(int fd, std::string &out) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(chunk, size_t(n));
    }
}

// The parsed file, or null when it is missing or unreadable.  The stamp is
// taken from the descriptor that was read, so a file replaced between the
// stat and the open is simply parsed again next time.
std::shared_ptr<const Document> load() {
    std::string file = path();
    struct stat st;
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    {
        Cache &c = cache();
        std::lock_guard<std::mutex> hold(c.lock);
        if (c.doc && c.path == file && c.stamp == stampOf(st)) return c.doc;
    }
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::string text;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, text);
    close(fd);
    if (!ok) return nullptr;
    auto doc = parse(std::move(text));
    remember(file, stampOf(st), doc);
    return doc;
}

// ------------------------------------------------------------ the file

std::string dirOf(const std::string &p) {
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string baseOf(const std::string &p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string because(const std::string &what, const std::string &file) {
    return "cannot " + what + " " + file + ": " + std::strerror(errno);
}

// Follows symbolic links to the file that is really replaced, so that the
// link itself stays a link.
bool resolve(std::string file, std::string &target, std::string &why) {
    for (int depth = 0; depth < 40; depth++) {
        struct stat st;
        if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = file;
            return true;
        }
        std::string link(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = readlink(file.c_str(), link.data(), link.size());
        if (n < 0) {
            why = because("follow the link", file);
            return false;
        }
        link.resize(size_t(n));
        file = link.front() == '/' ? link : dirOf(file) + "/" + link;
    }
    why = "too many levels of symbolic links at " + file;
    return false;
}

bool makeDirs(const std::string &dir, std::string &why) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return true;
    if (dir != "/" && dir != "." && !makeDirs(dirOf(dir), why)) return false;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        why = because("create the directory", dir);
        return false;
    }
    return true;
}

bool writeAll(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The current text of the file under the lock; false when it exists but
// cannot be read or written (then nothing may change).
bool readCurrent(const std::string &target, std::string &text, struct stat &st, bool &exists,
                 std::string &why) {
    int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    exists = fd >= 0;
    if (!exists) {
        if (errno == ENOENT) return true;
        why = because("read", target);
        return false;
    }
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, text);
    close(fd);
    if (!ok) {
        why = "cannot read " + target + ": not a readable regular file";
        return false;
    }
    // The rename would get round a read-only file; the owner made it
    // read-only so that it would not change.
    int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) {
        why = because("write", target);
        return false;
    }
    close(probe);
    return true;
}

// Writes the text beside the target, flushes it, renames it over the target
// and flushes the directory: a crash leaves the old file or the new one.
bool replace(const std::string &target, const std::string &text, const struct stat *old,
             Stamp &stamp, std::string &why) {
    std::string dir = dirOf(target);
    // Only the lock holder makes this file, so one left here is a dead
    // writer's and may go.
    std::string temp = dir + "/." + baseOf(target) + ".new";
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  old ? 0600 : 0666);
    if (fd < 0) {
        why = because("create", temp);
        return false;
    }
    if (old) {
        fchmod(fd, old->st_mode & 07777);
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Not ours to give away; the file stays usable by its writer.
        }
    }
    struct stat st;
    bool ok = writeAll(fd, text) && fsync(fd) == 0 && fstat(fd, &st) == 0;
    if (!ok) why = because("write", temp);
    if (close(fd) != 0 && ok) {
        ok = false;
        why = because("write", temp);
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        why = because("replace", target);
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    stamp = stampOf(st);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// Holds the advisory lock beside the target for one write.  The lock file is
// never removed: removing it would let two writers lock different files.
class WriteLock {
public:
    explicit WriteLock(const std::string &target) {
        std::string name = target + ".lock";
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            why_ = because("create the lock", name);
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                why_ = because("lock", name);
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) close(fd_);
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool held() const { return fd_ >= 0; }
    const std::string &why() const { return why_; }

private:
    int fd_ = -1;
    std::string why_;
};

std::string_view orEmpty(LPCSTR s) { return s ? std::string_view(s) : std::string_view(); }

int copyText(std::string_view text, LPSTR buffer, int size) {
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// The names, each ended by a zero, and one more zero; only whole names.
// The names that fit whole, each ended by a zero, and one more zero.  A
// list that did not fit answers size - 2, as the platform does, so that a
// caller can tell it was cut and ask again with a larger buffer; the rest
// of the buffer is zeros, so no half name is ever read.
int copyKeyList(const Document &d, const Section &s, LPSTR buffer, int size) {
    size_t at = 0;
    for (size_t i : s.keyOrder) {
        std::string_view name = d.lines[i].name;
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
    if (config && *config) return std::string(config) + "/win.ini";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/win.ini";
}

std::optional<std::string> find(std::string_view section, std::string_view key) {
    auto d = load();
    const Section *s = d ? d->section(section) : nullptr;
    const Line *line = s ? d->key(*s, key) : nullptr;
    if (!line) return std::nullopt;
    std::string_view v = line->value;
    return std::string(v.substr(0, v.find('\0')));
}

std::optional<std::vector<std::string>> keys(std::string_view section) {
    auto d = load();
    const Section *s = d ? d->section(section) : nullptr;
    if (!s) return std::nullopt;
    std::vector<std::string> names;
    for (size_t i : s->keyOrder) names.emplace_back(d->lines[i].name);
    return names;
}

std::string write(std::string_view section, std::string_view key, std::string_view value) {
    std::string why = refusal(section, key);
    if (!why.empty()) return why;
    std::string clean(value);
    std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');

    std::string file = path(), target;
    if (!resolve(file, target, why) || !makeDirs(dirOf(target), why)) return why;
    WriteLock lock(target);
    if (!lock.held()) return lock.why();
    std::string text;
    struct stat st;
    bool exists = false;
    if (!readCurrent(target, text, st, exists, why)) return why;
    auto current = parse(std::move(text));
    Stamp stamp;
    std::string written = withWrite(*current, section, key, clean);
    if (!replace(target, written, exists ? &st : nullptr, stamp, why)) return why;
    remember(file, stamp, parse(std::move(written)));
    return "";
}

std::string rewrite(const std::string &file,
                    const std::function<bool(std::string &text, std::string &why)> &edit) {
    std::string target, why;
    if (!resolve(file, target, why) || !makeDirs(dirOf(target), why)) return why;
    WriteLock lock(target);
    if (!lock.held()) return lock.why();
    std::string text;
    struct stat st;
    bool exists = false;
    if (!readCurrent(target, text, st, exists, why)) return why;
    if (!edit(text, why)) return why;
    Stamp stamp;
    if (!replace(target, text, exists ? &st : nullptr, stamp, why)) return why;
    return "";
}

}  // namespace profile

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string_view fallback = profile::orEmpty(defaultText);
    auto d = section ? profile::load() : nullptr;
    const profile::Section *s = d ? d->section(section) : nullptr;
    if (!key) {
        if (s) return profile::copyKeyList(*d, *s, buffer, size);
        // Missing: the default, as a list of one name.
        int n = profile::copyText(fallback, buffer, size);
        if (n + 1 < size) buffer[n + 1] = '\0';
        return n;
    }
    const profile::Line *line = s ? d->key(*s, key) : nullptr;
    if (!line) return profile::copyText(fallback, buffer, size);
    std::string_view v = line->value;
    return profile::copyText(v.substr(0, v.find('\0')), buffer, size);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR text) {
    // A null key or text would delete on the platform; this program never
    // removes anything, so both are refused rather than guessed at.
    if (!section || !key || !text) return FALSE;
    return profile::write(section, key, text).empty() ? TRUE : FALSE;
}

int GetProfileFileName(LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return profile::copyText(profile::path(), buffer, size);
}
