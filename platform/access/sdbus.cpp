/*
 * Fills one table of sd-bus function pointers from libsystemd and hands out its address. The first
 * call that succeeds does the work, and later ones return the same table at once.
 */
#include "sdbus.h"

#include "kernel/library.h"

namespace accessibility {

const SdBus *sdBus(std::string &why) {
    static SdBus bus;
    // Set only after a successful load, so a call that failed leaves it false and the next call
    // tries the library again.
    static bool loaded = false;
    if (loaded) return &bus;
    SdBus &b = bus;
    // Each name must stand beside its own field: the field has the type of that function in the
    // header, and callers pass arguments by it.
    void *library = kernel::openLibrary(
        "libsystemd.so.0", RTLD_NOW | RTLD_LOCAL,
        {{"sd_bus_open_user", &b.openUser},
         {"sd_bus_new", &b.create},
         {"sd_bus_set_address", &b.setAddress},
         {"sd_bus_set_bus_client", &b.setBusClient},
         {"sd_bus_start", &b.start},
         {"sd_bus_flush_close_unref", &b.close},
         {"sd_bus_get_fd", &b.fd},
         {"sd_bus_get_unique_name", &b.uniqueName},
         {"sd_bus_process", &b.process},
         {"sd_bus_flush", &b.flush},
         {"sd_bus_call_method", &b.callMethod},
         {"sd_bus_add_fallback", &b.addFallback},
         {"sd_bus_send", &b.send},
         {"sd_bus_message_new_method_return", &b.newReturn},
         {"sd_bus_message_new_method_errorf", &b.newError},
         {"sd_bus_message_new_signal", &b.newSignal},
         {"sd_bus_message_unref", &b.unref},
         {"sd_bus_message_append", &b.append},
         {"sd_bus_message_append_basic", &b.appendBasic},
         {"sd_bus_message_open_container", &b.open},
         {"sd_bus_message_close_container", &b.closeContainer},
         {"sd_bus_message_read", &b.read},
         {"sd_bus_message_get_path", &b.path},
         {"sd_bus_message_get_interface", &b.interface},
         {"sd_bus_message_get_member", &b.member},
         {"sd_bus_message_get_type", &b.type},
         {"sd_bus_error_free", &b.errorFree}},
        why);
    if (!library) return nullptr;
    loaded = true;
    return &bus;
}

}  // namespace accessibility
