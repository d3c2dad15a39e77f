// Whether the session says assistive technology is on (status.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace accessibility {

// A connection to the session bus that asks org.a11y.Status's IsEnabled
// and ScreenReaderEnabled, and may stay open to hear them change.
class Status {
public:
    Status() = default;
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    ~Status() { close(); }

    // Asks the session bus at address: 1 when either is true, 0 when
    // neither is (or the bus has no accessibility service), -1 when the bus
    // could not be asked.  With listen and an answer, the connection stays
    // open (fd()) with a match for the status's PropertiesChanged, so
    // that it has input only when the status changes.
    int ask(const std::string &address, bool listen);
    // Once fd() has input: asks again on the same connection, taking the
    // signals that came.  As ask; -1 also closes the connection.
    int again();
    int fd() const { return fd_; }
    void close();

private:
    int fd_ = -1;
    uint32_t serial_ = 0;
};

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the socket
// in $XDG_RUNTIME_DIR; empty when there is none.
std::string sessionAddress();

}  // namespace accessibility
