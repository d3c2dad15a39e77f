/*
 * Builds the texts that announce a launch and end it, working on strings alone and leaving the
 * sending to the caller. An id made by startupId goes into both newMessage and removeMessage, and
 * each passes it through quotedValue, so the two messages spell it alike.
 */
#include "x11_startup_message.h"

namespace display::x11 {
namespace {

// A part of an ID keeps what no reader of the message mistakes: another
// character (a blank, a quote, "=", a byte of UTF-8) becomes "_".
std::string idPart(const std::string &part) {
    std::string out = part;
    for (char &c : out) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '+' || c == '-';
        if (!plain) c = '_';
    }
    return out;
}

void add(std::string &message, const char *key, const std::string &value) {
    if (!value.empty()) message += std::string(" ") + key + "=" + quotedValue(value);
}

}  // namespace

std::string quotedValue(const std::string &value) {
    if (value.find_first_of(" \"\\") == std::string::npos) return value;
    std::string out = "\"";
    for (char c : value) {
        // For example, a "b comes out as "a \"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string startupId(const std::string &launcher, long pid, const std::string &host,
                      const std::string &bin, unsigned sequence, unsigned long time) {
    // For example, "my app", 42, pc, vi, 3 and 9000 give my_app-42-pc-vi-3_TIME9000. A part may
    // itself hold _TIME, so only the last one marks the time.
    return idPart(launcher) + "-" + std::to_string(pid) + "-" + idPart(host) + "-" + idPart(bin) +
           "-" + std::to_string(sequence) + "_TIME" + std::to_string(time);
}

std::string newMessage(const std::string &id, int screen, const kernel::Launch &launch) {
    std::string name = launch.name.empty() ? launch.bin : launch.name;
    std::string message = "new:";
    add(message, "ID", id);
    add(message, "NAME", name);
    add(message, "SCREEN", std::to_string(screen));
    add(message, "BIN", launch.bin);
    add(message, "ICON", launch.icon);
    // add drops only empty values, so without this test a launch with neither name nor program
    // would still send "Starting ".
    add(message, "DESCRIPTION", name.empty() ? "" : "Starting " + name);
    add(message, "WMCLASS", launch.wmClass);
    return message;
}

std::string removeMessage(const std::string &id) { return "remove: ID=" + quotedValue(id); }

}  // namespace display::x11
