// The predefined classes, one table: what each one's windows get from
// their class.
#include "common.h"
#include "controls.h"

namespace controls {
namespace {

struct BuiltIn {
    const char *name;
    WNDPROCFN proc;
    UINT style;
    LPCSTR cursor;
};

// A list box tells a double-click from two clicks; an edit field shows the
// text cursor.
const BuiltIn kClasses[] = {
    {"button", buttonProc, 0, IDC_ARROW},
    {"static", staticProc, 0, IDC_ARROW},
    {"edit", editProc, 0, IDC_IBEAM},
    {"listbox", listBoxProc, CS_DBLCLKS, IDC_ARROW},
};

}  // namespace

void registerClasses(HINSTANCE system) {
    for (const BuiltIn &b : kClasses) {
        WNDCLASS wc{};
        wc.style = b.style;
        wc.lpfnWndProc = b.proc;
        wc.hInstance = system;
        wc.hCursor = LoadCursor(0, b.cursor);
        wc.lpszClassName = b.name;
        RegisterClass(&wc);
    }
}

}  // namespace controls
