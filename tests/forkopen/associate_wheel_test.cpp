// The wheel over the Associate dialog: over the list of associations it
// scrolls the list three entries a notch and changes what shows; over the
// fields beside it nothing scrolls; the selection stays where it was.
#include "core/operations.h"
#include "scenario.h"

namespace {

// Twenty multiple associations: more than the list shows at once.
std::string manyAssociations() {
    std::string profile = "[forkopen]\n";
    for (char c = 'A'; c < 'A' + 20; c++) profile += std::string("S") + c + "=NOTEPAD.EXE WRITE.EXE\n";
    return profile;
}

HWND dialog() {
    HWND box = Scenario::topBox();
    return box && Scenario::text(box) == "Associate" ? box : 0;
}

int topIndex(HWND list) { return (int)SendMessage(list, LB_GETTOPINDEX, 0, 0); }

TEST(AssociateWheel, ScrollsTheListUnderThePointerOnly) {
    Scenario s(manyAssociations());
    HWND list = 0;
    std::vector<uint32_t> before;
    // Over the middle of a control, or over a corner of the dialog
    // itself, where no control lies.
    auto turnOver = [&](HWND window, int delta) {
        RECT r;
        GetClientRect(window, &r);
        POINT p = window == dialog() ? s.screen.screenPoint(window, r.right - 3, 3)
                                     : s.screen.screenPoint(window, r.right / 2, r.bottom / 2);
        s.screen.screen->wheel(p.x, p.y, delta);
    };
    s.then([&] { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_ASSOCIATE, 0); });
    s.then([&] {
        ASSERT_NE(dialog(), (HWND)0);
        list = GetDlgItem(dialog(), IDC_LIST);
        ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 20);
        ASSERT_EQ(topIndex(list), 0);
        before = s.clientPixels(list);
        turnOver(list, -WHEEL_DELTA);
    });
    s.then([&] {
        EXPECT_EQ(topIndex(list), 3);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), 3);
        EXPECT_FALSE(s.clientPixels(list) == before);
        before = s.clientPixels(list);
        // Over the applications field and the dialog itself: nothing to
        // scroll there, and the list stays.
        turnOver(GetDlgItem(dialog(), IDC_PROGRAMS), -WHEEL_DELTA);
        turnOver(dialog(), -WHEEL_DELTA);
    });
    s.then([&] {
        EXPECT_EQ(topIndex(list), 3);
        EXPECT_TRUE(s.clientPixels(list) == before);
        turnOver(list, WHEEL_DELTA);
    });
    s.then([&] {
        EXPECT_EQ(topIndex(list), 0);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
        s.key(VK_ESCAPE);
    });
    s.then([&] {
        EXPECT_EQ(dialog(), (HWND)0);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(""), 0);
}

}  // namespace
