// Whether assistive technology is on, asked of the session bus in D-Bus's
// own wire protocol: two properties of org.a11y.Status.  Every start on a
// desktop asks this once its window is up, so it is kept to one socket
// and a few hundred bytes, with nothing loaded; the D-Bus library is
// opened only when the answer is yes.  The socket may stay open with a
// match for the status's changes: the bus then sends it nothing until a
// screen reader starts.
#include "status.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace accessibility {
namespace {

// The longest the question may hold the loop up, all told.
constexpr int kPatienceMs = 1000;

int connectTo(const std::string &address) {
    // "unix:path=/run/user/1000/bus" or "unix:abstract=...", maybe with
    // ",guid=..." after it; the first that opens wins.
    size_t start = 0;
    while (start < address.size()) {
        size_t end = address.find(';', start);
        std::string one = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? address.size() : end + 1;
        if (one.compare(0, 5, "unix:") != 0) continue;
        bool abstract = false;
        std::string where;
        for (size_t at = 5; at < one.size();) {
            size_t comma = one.find(',', at);
            std::string pair = one.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            at = comma == std::string::npos ? one.size() : comma + 1;
            if (pair.compare(0, 5, "path=") == 0) where = pair.substr(5);
            else if (pair.compare(0, 9, "abstract=") == 0) where = pair.substr(9), abstract = true;
        }
        sockaddr_un sa{};
        if (where.empty() || where.size() + 1 > sizeof sa.sun_path) continue;
        sa.sun_family = AF_UNIX;
        memcpy(sa.sun_path + (abstract ? 1 : 0), where.data(), where.size());
        socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + where.size() + (abstract ? 1 : 0));
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (connect(fd, (sockaddr *)&sa, length) == 0) return fd;
        close(fd);
    }
    return -1;
}

bool sendAll(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

// Reads exactly size bytes, waiting no longer than the deadline allows.
bool readAll(int fd, void *data, size_t size, int &leftMs) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        pollfd pfd{fd, POLLIN, 0};
        if (leftMs <= 0 || poll(&pfd, 1, std::min(leftMs, 100)) < 0) return false;
        if (!(pfd.revents & (POLLIN | POLLHUP))) {
            leftMs -= 100;
            continue;
        }
        ssize_t n = recv(fd, p, size, 0);
        if (n <= 0) return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

bool readLine(int fd, std::string &line, int &leftMs) {
    line.clear();
    char c;
    while (line.size() < 512) {
        if (!readAll(fd, &c, 1, leftMs)) return false;
        if (c == '\n') return true;
        if (c != '\r') line += c;
    }
    return false;
}

// A method call in the little-endian wire format.
struct Writer {
    std::vector<uint8_t> bytes;
    void align(size_t n) {
        while (bytes.size() % n) bytes.push_back(0);
    }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u32(uint32_t v) {
        align(4);
        for (int i = 0; i < 4; i++) bytes.push_back((uint8_t)(v >> (8 * i)));
    }
    void string(const char *s) {
        u32((uint32_t)strlen(s));
        bytes.insert(bytes.end(), s, s + strlen(s) + 1);
    }
    void signature(const char *s) {
        u8((uint8_t)strlen(s));
        bytes.insert(bytes.end(), s, s + strlen(s) + 1);
    }
    void field(uint8_t code, const char *type, const char *value) {
        align(8);
        u8(code);
        signature(type);
        if (type[0] == 'g') signature(value);
        else string(value);
    }
};

// A method call whose arguments are strings, with its signature.
std::vector<uint8_t> methodCall(uint32_t serial, const char *destination, const char *path,
                                const char *interface, const char *member,
                                std::initializer_list<const char *> arguments) {
    Writer body;
    for (const char *a : arguments) body.string(a);
    Writer m;
    m.u8('l');
    m.u8(1);  // a method call
    m.u8(0);
    m.u8(1);
    m.u32((uint32_t)body.bytes.size());
    m.u32(serial);
    Writer fields;
    fields.field(1, "o", path);
    fields.field(2, "s", interface);
    fields.field(3, "s", member);
    fields.field(6, "s", destination);
    std::string signature(arguments.size(), 's');
    if (!signature.empty()) fields.field(8, "g", signature.c_str());
    m.u32((uint32_t)fields.bytes.size());
    m.align(8);
    m.bytes.insert(m.bytes.end(), fields.bytes.begin(), fields.bytes.end());
    m.align(8);
    m.bytes.insert(m.bytes.end(), body.bytes.begin(), body.bytes.end());
    return m.bytes;
}

uint32_t get32(const uint8_t *p, bool little) {
    return little ? (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24
                  : (uint32_t)p[3] | (uint32_t)p[2] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[0] << 24;
}

// Reads messages until the reply to serial: 1 with its boolean, 0 for an
// error or a reply of another kind, -1 when the connection failed or
// said nothing in time.  Signals (NameAcquired, the status's changes) are
// passed over; signalled says one was.
int replyTo(int fd, uint32_t serial, bool wantBool, bool &value, int &leftMs, bool *signalled = nullptr) {
    for (int messages = 0; messages < 64; messages++) {
        uint8_t fixed[16];
        if (!readAll(fd, fixed, sizeof fixed, leftMs)) return -1;
        bool little = fixed[0] == 'l';
        if (!little && fixed[0] != 'B') return -1;
        uint32_t bodyLength = get32(fixed + 4, little), fieldsLength = get32(fixed + 12, little);
        if (bodyLength > 65536 || fieldsLength > 65536) return -1;
        size_t rest = ((16 + fieldsLength + 7) & ~(size_t)7) - 16 + bodyLength;
        std::vector<uint8_t> m(16 + rest);
        memcpy(m.data(), fixed, 16);
        if (!readAll(fd, m.data() + 16, rest, leftMs)) return -1;
        uint8_t type = fixed[1];
        // The reply serial among the header fields.
        uint32_t replySerial = 0;
        for (size_t at = 16; at + 4 <= 16 + fieldsLength;) {
            at = (at + 7) & ~(size_t)7;
            if (at + 3 > 16 + fieldsLength) break;
            uint8_t code = m[at], sigLength = m[at + 1];
            size_t valueAt = at + 2 + sigLength + 1;
            char sig = m[at + 2];
            if (sig == 'u') {
                valueAt = (valueAt + 3) & ~(size_t)3;
                if (code == 5 && valueAt + 4 <= m.size()) replySerial = get32(&m[valueAt], little);
                at = valueAt + 4;
            } else if (sig == 's' || sig == 'o') {
                valueAt = (valueAt + 3) & ~(size_t)3;
                if (valueAt + 4 > m.size()) break;
                at = valueAt + 4 + get32(&m[valueAt], little) + 1;
            } else if (sig == 'g') {
                if (valueAt >= m.size()) break;
                at = valueAt + 1 + m[valueAt] + 1;
            } else {
                break;
            }
        }
        if (replySerial != serial) {
            if (type == 4 && signalled) *signalled = true;
            continue;
        }
        if (type != 2) return 0;  // an error: no such service or property
        if (!wantBool) return 1;
        // The body is one variant: its signature "b", then the value.
        size_t body = (16 + fieldsLength + 7) & ~(size_t)7;
        if (bodyLength < 8 || m[body] != 1 || m[body + 1] != 'b') return 0;
        value = get32(&m[body + 4], little) != 0;
        return 1;
    }
    return -1;
}

// The handshake: the credentials the socket carries, then Hello.
bool greet(int fd, int &leftMs) {
    char uid[32];
    snprintf(uid, sizeof uid, "%u", (unsigned)getuid());
    std::string hex;
    for (const char *p = uid; *p; p++) {
        char two[3];
        snprintf(two, sizeof two, "%02x", (unsigned char)*p);
        hex += two;
    }
    std::string auth = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n", line;
    if (!sendAll(fd, auth.data(), auth.size()) || !readLine(fd, line, leftMs) || line.compare(0, 3, "OK ") != 0 ||
        !sendAll(fd, "BEGIN\r\n", 7))
        return false;
    std::vector<uint8_t> hello = methodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "Hello", {});
    bool unused = false;
    return sendAll(fd, hello.data(), hello.size()) && replyTo(fd, 1, false, unused, leftMs) == 1;
}

// The two properties asked on fd: 1 when either is true, 0 when neither
// is, -1 when the connection failed.  A change that came while they were
// asked may have changed the one asked first: they are asked again.
int askOn(int fd, uint32_t &serial, int &leftMs) {
    for (int round = 0; round < 4; round++) {
        int result = 0;
        bool signalled = false;
        for (const char *property : {"IsEnabled", "ScreenReaderEnabled"}) {
            std::vector<uint8_t> get = methodCall(++serial, "org.a11y.Bus", "/org/a11y/bus",
                                                  "org.freedesktop.DBus.Properties", "Get",
                                                  {"org.a11y.Status", property});
            bool value = false;
            if (!sendAll(fd, get.data(), get.size())) return -1;
            int r = replyTo(fd, serial, true, value, leftMs, &signalled);
            if (r < 0) return -1;
            if (r == 1 && value) result = 1;
        }
        if (!signalled || result == 1) return result;
    }
    return 0;
}

}  // namespace

int Status::ask(const std::string &address, bool listen) {
    close();
    fd_ = connectTo(address);
    if (fd_ < 0) return -1;
    int leftMs = kPatienceMs;
    serial_ = 1;
    if (!greet(fd_, leftMs)) {
        close();
        return -1;
    }
    // The match comes before the question, so that no change between the
    // two is missed.
    bool listening = false;
    if (listen) {
        std::vector<uint8_t> add = methodCall(
            ++serial_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch",
            {"type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
             "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='org.a11y.Status'"});
        bool unused = false;
        listening = sendAll(fd_, add.data(), add.size()) && replyTo(fd_, serial_, false, unused, leftMs) == 1;
    }
    int result = askOn(fd_, serial_, leftMs);
    if (result < 0) {
        close();
        return -1;
    }
    if (!listening) close();
    return result;
}

int Status::again() {
    if (fd_ < 0) return -1;
    int leftMs = kPatienceMs;
    int result = askOn(fd_, serial_, leftMs);
    if (result < 0) close();
    return result;
}

void Status::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace accessibility
