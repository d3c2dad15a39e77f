// The program list of any WIN.INI, read and split by LoadProgramList on the
// headless screen and built into buttons: at most sixteen names, each a
// whole word of the value in its order, each inside programText, one live
// button a name; with no names, a message box and no buttons.
//
// Input: a choice byte (the display options), then the bytes that follow
// "doc=" in the [forkopen] section, line breaks and all.
#include <cstring>
#include <string>
#include <vector>

#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"
#include "display/headless.h"
#include "fuzz_support.h"
#include "startup/startup.h"

namespace {

int boxes = 0;

// The main window's stand-in: the list needs a parent and an owner only.
HWND makeWindow() {
    auto backend = std::make_unique<display::Headless>(640, 480, 96);
    display::Headless *screen = backend.get();
    instance = startup::start(std::move(backend), resourceDirectory);
    // A message box waits for input: press its OK.
    screen->idle = [screen] {
        boxes++;
        screen->key(VK_RETURN);
        return true;
    };
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "fuzzMain";
    RegisterClass(&wc);
    cxChar = 7;
    cyLine = 16;
    keyProcThunk = MakeProcInstance(KEYPROC, instance);
    lstrcpy(titleText, "forkopen -- LETTER.DOC");
    return CreateWindow("fuzzMain", "forkopen", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, 200,
                        200, 0, 0, 0, NULL);
}

std::vector<std::string> words(const std::string &value) {
    std::vector<std::string> out;
    size_t at = 0;
    while (out.size() < MAX_PROGRAMS) {
        at = value.find_first_not_of(" \t\n\r", at);
        if (at == std::string::npos) break;
        size_t end = value.find_first_of(" \t\n\r", at);
        out.push_back(value.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static HWND window = makeWindow();
    if (size == 0) return 0;
    lstrcpy(displayPath, data[0] & 1 ? "yes" : "no");
    lstrcpy(displaySuffix, data[0] & 2 ? "YES" : "no");
    std::string value(reinterpret_cast<const char *>(data) + 1, size - 1);
    fuzz::useProfile("[forkopen]\ndoc=" + value + "\n");
    suffix = "DOC";

    // What the profile hands the launcher, read the same way.
    char stored[PROGRAM_TEXT_SIZE];
    GetProfileString("forkopen", "DOC", "", stored, sizeof stored);
    std::vector<std::string> expected = words(stored);

    int boxesBefore = boxes;
    LoadProgramList(window);

    FUZZ_CHECK(programCount == expected.size(), "%u names, not %zu", programCount, expected.size());
    FUZZ_CHECK((programCount == 0) == (boxes > boxesBefore), "a message box exactly when no names");
    for (WORD j = 0; j < programCount; j++) {
        LPSTR name = buttons[j].program;
        FUZZ_CHECK(name >= programText && name < programText + PROGRAM_TEXT_SIZE,
                   "a name lies inside programText");
        FUZZ_CHECK(name == expected[j], "name %u is the value's word: [%s] [%s]", j, name,
                   expected[j].c_str());
        FUZZ_CHECK(IsWindow(buttons[j].button) && GetParent(buttons[j].button) == window,
                   "each name has its button");
    }
    DestroyButtons();
    return 0;
}
