// What the Wayland module's code asks of the C++ runtime, met by the module
// itself.  It is built without exceptions, so its containers' failures
// (memory exhausted, a string beyond its largest size) end the program
// with the reason here, where libstdc++'s own would raise an exception
// that nothing in the module catches and that could not cross the C
// boundary anyway.  Defined here, these keep the linker from taking in
// libstdc++'s: with them came its exception machinery, unwinder and
// demangler, 85 KB of code that each start mapped and that nothing of a
// start ran, and the pool it reserves for exceptions at load time.  What
// remains of libstdc++ in the module is its red-black tree (std::map).
// An unoptimised build (the sanitizers') calls a few entries more that the
// optimiser inlines away, the array forms and the range error among them:
// they are here too, so that every build takes the same of libstdc++.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <new>

namespace {

[[noreturn]] void fatal(const char *what) {
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    abort();
}

}  // namespace

void *operator new(size_t size) {
    if (void *p = malloc(size ? size : 1)) return p;
    fatal("out of memory");
}

void *operator new[](size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { free(p); }
void operator delete(void *p, size_t) noexcept { free(p); }
void operator delete[](void *p) noexcept { free(p); }
void operator delete[](void *p, size_t) noexcept { free(p); }

namespace std {

void __throw_bad_alloc() { fatal("out of memory"); }
void __throw_bad_array_new_length() { fatal("out of memory: an array too long"); }
void __throw_length_error(const char *what) { fatal(what); }
void __throw_logic_error(const char *what) { fatal(what); }

// An index out of its container's range, told in libstdc++'s own format.
void __throw_out_of_range_fmt(const char *format, ...) {
    char what[256];
    va_list args;
    va_start(args, format);
    vsnprintf(what, sizeof what, format, args);
    va_end(args);
    fatal(what);
}

}  // namespace std

extern "C" void __cxa_pure_virtual() { fatal("a pure virtual function was called"); }
