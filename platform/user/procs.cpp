#include "procs.h"

#include <map>
#include <vector>

namespace procs {
namespace {

struct Entry {
    WNDPROCFN window = nullptr;
    DLGPROCFN dialog = nullptr;
};

// References start high, so that no small number (an id, a handle, a
// boolean) is ever taken for a procedure.
constexpr FARPROC kBase = 0x50000;
std::vector<Entry> entries;

FARPROC find(WNDPROCFN w, DLGPROCFN d) {
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].window == w && entries[i].dialog == d) return kBase + (FARPROC)i;
    entries.push_back({w, d});
    return kBase + (FARPROC)(entries.size() - 1);
}

const Entry *entry(FARPROC ref) {
    if (ref < kBase || ref - kBase >= entries.size()) return nullptr;
    return &entries[ref - kBase];
}

}  // namespace

FARPROC forWindow(WNDPROCFN proc) { return proc ? find(proc, nullptr) : 0; }
FARPROC forDialog(DLGPROCFN proc) { return proc ? find(nullptr, proc) : 0; }

WNDPROCFN windowProc(FARPROC ref) {
    const Entry *e = entry(ref);
    return e ? e->window : nullptr;
}

DLGPROCFN dialogProc(FARPROC ref) {
    const Entry *e = entry(ref);
    return e ? e->dialog : nullptr;
}

// A procedure instance stands for a procedure that lives as long as the
// program, so freeing one has nothing to give back; the reference stays
// valid, as the same procedure gets it again.
void release(FARPROC) {}

}  // namespace procs
