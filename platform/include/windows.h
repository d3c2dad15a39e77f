// The API that Forkopen and its controls call: types, constants and
// declarations, in the shapes a 16-bit program expects.  Only what the
// program and the controls need lives here; everything else of the layer is
// private to platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdarg>

// ---------------------------------------------------------------- types

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define FALSE 0
#define TRUE 1
#ifndef NULL
#define NULL 0
#endif

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint16_t UINT;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t WPARAM;
// LPARAM and LRESULT carry pointers here, so they are pointer-sized.
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;

// Handles are 16-bit values in per-kind tables; 0 is null.  A null, stale
// or wrong-kind handle makes a call do nothing and return 0 or FALSE.
typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HMENU;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBRUSH;
typedef HANDLE HFONT;
typedef HANDLE HPEN;
typedef HANDLE HCURSOR;
typedef HANDLE HICON;
typedef HANDLE HINSTANCE;

typedef DWORD COLORREF;

typedef LRESULT (*WNDPROCFN)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROCFN)(HWND, UINT, WPARAM, LPARAM);
// A procedure instance: a 32-bit reference that the layer resolves to a
// window or dialog procedure.  It fits a LONG, as GWL_WNDPROC needs.
typedef DWORD FARPROC;

#define LOWORD(l) ((WORD)((DWORD)(uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))

typedef struct tagPOINT {
    int x, y;
} POINT;

typedef struct tagRECT {
    int left, top, right, bottom;
} RECT, *LPRECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagTEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
} TEXTMETRIC, *LPTEXTMETRIC;

typedef struct tagWNDCLASS {
    WORD style;
    WNDPROCFN lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS;

typedef struct tagCREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
} CREATESTRUCT;

// ---------------------------------------------------------------- resources
//
// The executable's resources are data linked into it: the program defines
// `resourceDirectory` and hands it to the start-up, and LoadIcon,
// LoadString and DialogBox find their resources there by name (without
// regard to case) or number.

typedef struct tagDLGITEM {
    LPCSTR className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX"
    int id;
    LPCSTR text;       // for an SS_ICON static: the icon's name
    int x, y, cx, cy;  // dialog units
    DWORD style;
} DLGITEM;

typedef struct tagDLGTEMPLATE {
    LPCSTR name;
    DWORD style;
    int x, y, cx, cy;  // dialog units
    LPCSTR caption;    // NULL: none
    int itemCount;
    const DLGITEM *items;
} DLGTEMPLATE;

typedef struct tagSTRINGRES {
    UINT id;
    LPCSTR text;
} STRINGRES;

typedef struct tagICONRES {
    LPCSTR name;
    int width, height;      // pixels; one bit a pixel, rows padded to bytes
    const BYTE *bits;       // 1 = dark
} ICONRES;

typedef struct tagRESOURCEDIR {
    int dialogCount;
    const DLGTEMPLATE *dialogs;
    int stringCount;
    const STRINGRES *strings;
    int iconCount;
    const ICONRES *icons;
} RESOURCEDIR;

extern const RESOURCEDIR resourceDirectory;

// ---------------------------------------------------------------- messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
// The wheel, which the layer adds: wParam is how far it turned (signed,
// WHEEL_DELTA a notch, positive away from the user), lParam the pointer's
// screen position.  DefWindowProc scrolls a window that has a vertical
// scroll bar and hands the wheel to the parent of one that has none.
#define WM_MOUSEWHEEL 0x020A
#define WHEEL_DELTA 120
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_USER 0x0400

// WM_SIZE wParam
#define SIZENORMAL 0
#define SIZEICONIC 1
#define SIZEFULLSCREEN 2

// WM_ACTIVATE wParam
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// mouse key state in wParam
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// WM_NCHITTEST results
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTBORDER 18

// WM_GETDLGCODE results
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---------------------------------------------------------------- styles

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

#define CW_USEDEFAULT ((int)0x8000)

#define DS_MODALFRAME 0x80L

#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L

#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L

#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_USETABSTOPS 0x0080L

// ---------------------------------------------------------------- controls

#define BN_CLICKED 0

#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300

#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_LIMITTEXT (WM_USER + 21)

#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTABSTOPS (WM_USER + 19)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---------------------------------------------------------------- keys

#define VK_LBUTTON 0x01
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_APPS 0x5D  // the Menu key
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79

// ---------------------------------------------------------------- show, size, system commands

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// ---------------------------------------------------------------- window words

#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)

// ---------------------------------------------------------------- metrics

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXSIZE 30
#define SM_CYSIZE 31

// ---------------------------------------------------------------- menus

#define MF_STRING 0x0000
#define MF_UNCHECKED 0x0000
#define MF_ENABLED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_APPEND 0x0100
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800

// ---------------------------------------------------------------- message boxes

#define MB_OK 0x0000
#define MB_YESNO 0x0004
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON2 0x0100

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

#define HWND_BROADCAST ((HWND)0xFFFF)

// ---------------------------------------------------------------- scroll bars

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

// ---------------------------------------------------------------- GDI

#define TRANSPARENT 1
#define OPAQUE 2

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_FIXED_FONT 11
#define SYSTEM_FONT 13
#define SYSTEM_FIXED_FONT 16

#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// ---------------------------------------------------------------- KERNEL

// The program's entry routine; the platform's start-up calls it once.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

LPSTR lstrcpy(LPSTR dest, LPCSTR src);
int lstrlen(LPCSTR s);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR lstrcat(LPSTR dest, LPCSTR src);

// Formats like the platform's: %s %c %d %i %u %x %X %ld %lu %lx with the
// flags "-", "0" and a width.  wvsprintfBounded never writes more than size
// bytes and always ends the text with a zero; the array forms of wsprintf
// below use it with the array's size, so a program buffer cannot overrun.
int wvsprintfBounded(LPSTR buffer, size_t size, LPCSTR format, va_list args);
int wsprintfBounded(LPSTR buffer, size_t size, LPCSTR format, ...);
int wsprintf(LPSTR buffer, LPCSTR format, ...);
template <size_t N, typename... Args>
inline int wsprintf(char (&buffer)[N], LPCSTR format, Args... args) {
    return wsprintfBounded(buffer, N, format, args...);
}

// Upper-cases in place: a to z always; other letters of UTF-8 text only
// where the upper case has the same encoded length.  Returns its argument.
LPSTR AnsiUpper(LPSTR s);
// The character after the one at s: a whole UTF-8 sequence, or one byte
// that starts none.  At the terminating zero it stays there.
LPSTR AnsiNext(LPCSTR s);
// The character at s as a code point, the one AnsiNext steps over: a UTF-8
// sequence's value, or a byte that starts none as its Latin-1 letter; 0 at
// the terminating zero.
DWORD AnsiCharacter(LPCSTR s);
// A character (a code point) under Unicode's simple case folding: two
// characters are one letter in two cases exactly when their foldings are
// equal.  A character without a case is itself.
DWORD FoldCharacter(DWORD character);

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR text);
// Every key of a section with its value, as "key=value" texts each ended
// by a zero and the list by one more, in the file's order, each key once
// with the value GetProfileString gives it.  One read of the file for the
// whole section.  A list that does not fit answers size - 2, the names
// that fit whole and zeros after them, so that the caller can ask again
// with a larger buffer.
int GetProfileSection(LPCSTR section, LPSTR buffer, int size);
// Where the profile lives on this system (WIN.INI is a file of the user's,
// not of a Windows directory), so a failed write can name it.  Copies at
// most size - 1 bytes and returns the length copied.
int GetProfileFileName(LPSTR buffer, int size);
// Why the last GetProfileString or WriteProfileString of this thread could
// not use the profile ("cannot write FILE: ..."), or the empty text when it
// could; a missing file reads as empty and is no error.  Copies at most
// size - 1 bytes and returns the length copied.
int GetProfileError(LPSTR buffer, int size);

// Starts "program tail" directly (no shell); above 32 when it started.  A
// program named by its desktop-file ID (NAME.desktop) is an installed
// application, started as the desktop starts it: its Exec line with the
// file, in its folder, in the user's terminal when it asks for one; so is
// a plain program whose own entry asks for a terminal.
WORD WinExec(LPCSTR command, WORD show);
// The name an installed application goes by, in the user's language, for a
// program named by its desktop-file ID: copies at most size - 1 bytes and
// returns the length copied; 0 for any other program name, and for an ID
// that names no installed application.
int GetProgramTitle(LPCSTR program, LPSTR title, int size);
// Whether WinExec could start the program: a name found as WinExec finds
// programs (a path, else on PATH), or a desktop-file ID of an installed
// application that is neither hidden nor missing its TryExec program.
BOOL IsProgramInstalled(LPCSTR program);
// The installed applications the desktop has for files of a suffix
// (without its dot, in any case): the applications of the suffix's MIME
// types and of the types they are kinds of, less those the desktop hides,
// sorted by name.  Calls proc with each one's desktop-file ID and its Name
// in the user's language until proc returns FALSE, and returns how many
// it was given.  types gets the suffix's MIME types, ", " between them
// (size - 1 bytes at most), the empty text when the desktop knows none.
// The desktop's files are read on every call, and at no other time.
typedef BOOL (*APPLICATIONENUMPROC)(LPCSTR id, LPCSTR name, LPARAM lParam);
int EnumApplications(LPCSTR suffix, LPSTR types, int size, APPLICATIONENUMPROC proc, LPARAM lParam);

FARPROC MakeProcInstance(WNDPROCFN proc, HINSTANCE instance);
FARPROC MakeProcInstance(DLGPROCFN proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---------------------------------------------------------------- USER

BOOL RegisterClass(const WNDCLASS *wc);
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int show);
void UpdateWindow(HWND hwnd);
void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
void GetWindowRect(HWND hwnd, LPRECT rect);
void GetClientRect(HWND hwnd, LPRECT rect);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND GetParent(HWND hwnd);
HWND GetFocus(void);
HWND SetFocus(HWND hwnd);
HWND GetActiveWindow(void);
HWND SetActiveWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
void ReleaseCapture(void);
HWND GetCapture(void);
void ClientToScreen(HWND hwnd, POINT *pt);
void ScreenToClient(HWND hwnd, POINT *pt);
int GetSystemMetrics(int index);
// The state of a key as of the message being handled: the high bit (the
// result is negative) when it is down.  Tracks VK_SHIFT, VK_CONTROL,
// VK_MENU and VK_LBUTTON.
int GetKeyState(int vk);
void AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);

WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
LRESULT CallWindowProc(FARPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessage(const MSG *msg);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT *ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
void InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT *rect);
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT *scrollRect, const RECT *clipRect);

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int *minPos, int *maxPos);

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, WORD flags, WORD id, LPCSTR text);
BOOL ChangeMenu(HMENU menu, WORD command, LPCSTR newItem, WORD newId, WORD flags);
BOOL CheckMenuItem(HMENU menu, WORD id, WORD flags);
BOOL EnableMenuItem(HMENU menu, WORD id, WORD flags);
int GetMenuItemCount(HMENU menu);
WORD GetMenuItemID(HMENU menu, int position);
int GetMenuString(HMENU menu, WORD item, LPSTR buffer, int size, WORD flags);
WORD GetMenuState(HMENU menu, WORD item, WORD flags);

// MB_OK shows one OK button and answers IDOK.  MB_YESNO shows "&Yes" and
// "&No" and answers IDYES or IDNO; Escape and closing the box answer No,
// and Enter the default button: Yes, or No with MB_DEFBUTTON2.  0 when
// the box could not be made.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, WORD type);

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc);
void EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- GDI

HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm);
// The low word is the width of the text in pixels, the high word its height.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
int SetBkMode(HDC hdc, int mode);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF SetTextColor(HDC hdc, COLORREF color);
int FillRect(HDC hdc, const RECT *rect, HBRUSH brush);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveTo(HDC hdc, int x, int y);
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
