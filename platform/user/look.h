// Every colour and metric of the 3.x look, in one place.  Sizes that follow
// the text scale with the system font's height, so the look holds on a
// dense screen.
#pragma once

#include <cstdint>

namespace look {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xC0C0C0;        // button face, scroll bar boxes
constexpr uint32_t kDarkGrey = 0x808080;    // button shadow, greyed text
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kActiveTitle = 0xFFFFFF;
constexpr uint32_t kInactiveCaption = 0xFFFFFF;
constexpr uint32_t kInactiveTitle = 0x000000;
constexpr uint32_t kHighlight = 0x000080;   // chosen menu item, selected list entry
constexpr uint32_t kHighlightText = 0xFFFFFF;
constexpr uint32_t kWindow = 0xFFFFFF;      // edit and list box background
constexpr uint32_t kWindowText = 0x000000;
constexpr uint32_t kMenu = 0xFFFFFF;
constexpr uint32_t kMenuText = 0x000000;
constexpr uint32_t kScrollTrack = 0xC0C0C0;
constexpr uint32_t kDialog = 0xFFFFFF;      // dialog and message box background
constexpr uint32_t kFrameFill = 0xC0C0C0;   // the dialog frame's band
constexpr uint32_t kGreyText = 0x808080;    // the text of a disabled control

// The controls' own fixed sizes, in pixels: these do not follow the text.
constexpr int kButtonBevel = 2;   // the white and dark grey edges inside a push button
constexpr int kFocusGap = 1;      // between a button's text and its focus rectangle
constexpr int kEditMargin = 1;    // left of an edit field's text
constexpr int kListMargin = 2;    // left of a list entry's text
constexpr int kTabChars = 8;      // a list box's tab stops, in average characters

// The message box icons, drawn rather than loaded: a black "!" on a yellow
// triangle, and a dark blue "i" on a white disc, both outlined in black.
constexpr uint32_t kIconOutline = 0x000000;
constexpr uint32_t kExclamationFill = 0xFFFF00;
constexpr uint32_t kExclamationInk = 0x000000;
constexpr uint32_t kInformationFill = 0xFFFFFF;
constexpr uint32_t kInformationInk = 0x000080;

// Metrics, in pixels, computed from the system font once it is known.
struct Metrics {
    int border;         // one-pixel black frame
    int dlgFrame;       // width of a dialog frame band (WS_DLGFRAME)
    int caption;        // caption bar height, its bottom line included
    int captionBox;     // width of the system menu box and the minimize box (SM_CXSIZE)
    int scrollWidth;    // vertical scroll bar width (SM_CXVSCROLL)
    int scrollArrow;    // height of its arrow boxes
    int menuItem;       // height of a menu line
    int iconSize;       // SM_CXICON
};

const Metrics &metrics();

}  // namespace look
