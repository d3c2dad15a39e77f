// The D-Bus library, libsystemd's sd-bus, opened at run time the first
// time an assistive technology is asked about: a start without one never
// maps it.  Its functions are reached through this table alone.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace accessibility {

struct SdBus {
    decltype(&sd_bus_open_user) openUser;
    decltype(&sd_bus_new) create;
    decltype(&sd_bus_set_address) setAddress;
    decltype(&sd_bus_set_bus_client) setBusClient;
    decltype(&sd_bus_start) start;
    decltype(&sd_bus_flush_close_unref) close;
    decltype(&sd_bus_get_fd) fd;
    decltype(&sd_bus_get_unique_name) uniqueName;
    decltype(&sd_bus_process) process;
    decltype(&sd_bus_flush) flush;
    decltype(&sd_bus_call_method) callMethod;
    decltype(&sd_bus_add_fallback) addFallback;
    decltype(&sd_bus_send) send;
    decltype(&sd_bus_message_new_method_return) newReturn;
    decltype(&sd_bus_message_new_method_errorf) newError;
    decltype(&sd_bus_message_new_signal) newSignal;
    decltype(&sd_bus_message_unref) unref;
    decltype(&sd_bus_message_append) append;
    decltype(&sd_bus_message_append_basic) appendBasic;
    decltype(&sd_bus_message_open_container) open;
    decltype(&sd_bus_message_close_container) closeContainer;
    decltype(&sd_bus_message_read) read;
    decltype(&sd_bus_message_get_path) path;
    decltype(&sd_bus_message_get_interface) interface;
    decltype(&sd_bus_message_get_member) member;
    decltype(&sd_bus_message_get_type) type;
    decltype(&sd_bus_error_free) errorFree;
};

// The table, loaded once; null with the reason when the library is not
// there.
const SdBus *sdBus(std::string &why);

}  // namespace accessibility
