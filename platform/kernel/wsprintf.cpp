// wsprintf: the platform's small formatter.  Conversions %s %c %d %i %u %x
// %X, each also with "l", the flags "-" (left-align) and "0" (pad numbers
// with zeros), a width, and "%%".  A width counts characters as they are
// shown: a UTF-8 sequence is one, and so is a byte that starts none, so
// "%3s" lines up suffix keys in the dialog's list whatever their letters.
// Anything else after a "%" is copied as it stands.

#include <windows.h>

#include <cstring>
#include <string>

#include "kernel/utf8.h"

namespace {

struct Directive {
    bool left = false;
    bool zero = false;
    int width = 0;
    bool isLong = false;
    char conversion = 0;
};

size_t characterCount(const char *text, size_t bytes) {
    auto *p = reinterpret_cast<const unsigned char *>(text);
    size_t count = 0;
    for (size_t at = 0; at < bytes; count++) {
        int length = kernel::utf8SequenceLength(p + at, bytes - at);
        at += length ? static_cast<size_t>(length) : 1;
    }
    return count;
}

void appendPadded(std::string &out, const std::string &field, const Directive &directive, bool number) {
    size_t shown = characterCount(field.data(), field.size());
    size_t pad = directive.width > 0 && shown < static_cast<size_t>(directive.width)
                     ? static_cast<size_t>(directive.width) - shown : 0;
    if (directive.left) {
        out += field;
        out.append(pad, ' ');
    } else if (directive.zero && number) {
        // The sign goes before the zeros: "-0042", not "00-42".
        size_t sign = !field.empty() && field[0] == '-' ? 1 : 0;
        out.append(field, 0, sign);
        out.append(pad, '0');
        out.append(field, sign, std::string::npos);
    } else {
        out.append(pad, ' ');
        out += field;
    }
}

std::string digits(uint32_t value, unsigned base, bool upper) {
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[16];
    int at = sizeof buffer;
    do {
        buffer[--at] = set[value % base];
        value /= base;
    } while (value);
    return std::string(buffer + at, sizeof buffer - at);
}

// "%ld" takes a LONG, which is 32 bits here as on the platform, and an
// int16 of the program arrives promoted to int: both are read as 32 bits.
std::string convert(const Directive &directive, va_list &args) {
    switch (directive.conversion) {
    case 'd':
    case 'i': {
        int32_t value = va_arg(args, int32_t);
        uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        return (value < 0 ? "-" : "") + digits(magnitude, 10, false);
    }
    case 'u':
        return digits(va_arg(args, uint32_t), 10, false);
    case 'x':
    case 'X':
        return digits(va_arg(args, uint32_t), 16, directive.conversion == 'X');
    case 'c':
        return std::string(1, static_cast<char>(va_arg(args, int)));
    case 's': {
        const char *text = va_arg(args, const char *);
        return text ? text : "(null)";
    }
    }
    return std::string(1, directive.conversion);
}

// Reads the flags, width and size of a conversion after its "%".
const char *parseDirective(const char *p, Directive &directive) {
    for (;; p++) {
        if (*p == '-') directive.left = true;
        else if (*p == '0') directive.zero = true;
        else break;
    }
    while (*p >= '0' && *p <= '9') directive.width = directive.width * 10 + (*p++ - '0');
    if (*p == 'l') {
        directive.isLong = true;
        p++;
    }
    directive.conversion = *p;
    return *p ? p + 1 : p;
}

std::string format(LPCSTR format, va_list args) {
    std::string out;
    va_list walk;
    va_copy(walk, args);
    for (const char *p = format ? format : ""; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        Directive directive;
        p = parseDirective(p + 1, directive);
        if (!directive.conversion) break;  // a lone "%" at the end
        bool number = std::strchr("diuxX", directive.conversion) != nullptr;
        appendPadded(out, convert(directive, walk), directive, number);
    }
    va_end(walk);
    return out;
}

// Where to cut text of the given length so that it fits in limit bytes
// without splitting a UTF-8 sequence.
size_t cutPoint(const std::string &text, size_t limit) {
    if (text.size() <= limit) return text.size();
    auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t back = 1; back <= 3 && back <= limit; back++) {
        size_t start = limit - back;
        int length = kernel::utf8SequenceLength(p + start, text.size() - start);
        if (length > 0) return start + static_cast<size_t>(length) > limit ? start : limit;
    }
    return limit;
}

}  // namespace

int wvsprintfBounded(LPSTR buffer, size_t size, LPCSTR fmt, va_list args) {
    if (!buffer || size == 0) return 0;
    std::string text = format(fmt, args);
    size_t stored = cutPoint(text, size - 1);
    std::memcpy(buffer, text.data(), stored);
    buffer[stored] = '\0';
    return static_cast<int>(stored);
}

int wsprintfBounded(LPSTR buffer, size_t size, LPCSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int stored = wvsprintfBounded(buffer, size, fmt, args);
    va_end(args);
    return stored;
}

// Unbounded, as the platform's own: the caller promises the room.  A
// program buffer that is an array goes through the bounded template form.
int wsprintf(LPSTR buffer, LPCSTR fmt, ...) {
    if (!buffer) return 0;
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}
