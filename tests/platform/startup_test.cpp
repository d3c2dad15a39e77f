// The one start-up, as main and the tests both get it.
#include <gtest/gtest.h>

#include "kernel/handles.h"
#include "support/headless_screen.h"

namespace {

// WinMain is handed a live instance handle, and the predefined classes are
// there before any window is made, whatever case a template spells them in.
TEST(StartUp, HandsBackALiveInstanceAndTheBuiltInClasses) {
    HeadlessScreen s;
    EXPECT_EQ(handles::kindOf(s.instance), handles::Kind::Instance);
    struct Case {
        const char *name;
        LPCSTR cursor;
        UINT style;
    } cases[] = {
        {"BUTTON", IDC_ARROW, 0}, {"Static", IDC_ARROW, 0}, {"EDIT", IDC_IBEAM, 0}, {"ListBox", IDC_ARROW, CS_DBLCLKS}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = CreateWindow(c.name, "", WS_POPUP, 0, 0, 50, 20, 0, 0, s.instance, nullptr);
        user::Window *w = user::find(h);
        ASSERT_TRUE(w && w->cls);
        EXPECT_EQ(w->cls->wc.hCursor, LoadCursor(0, c.cursor));
        EXPECT_EQ(w->cls->wc.style, c.style);
        DestroyWindow(h);
    }
}

}  // namespace
