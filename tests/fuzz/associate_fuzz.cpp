// The Associate dialog's Add, Change and Delete on any WIN.INI, run on the
// headless screen as a person would run them: text in the two fields, a
// press of the button, OK on every box, and Yes to keep every program the
// dialog cannot find.  After each press:
//   - a refusal ("Error") writes nothing, and comes exactly when the list's
//     search says the command may not go on (a Delete of what an Add of one
//     program left goes on), or when Add or Change is given an option (a
//     word beginning with "-") for a program;
//   - an accepted command writes exactly the two values its count gives,
//     [Extensions] first, and leaves every other byte of the file;
//   - the list gains and loses the entries the command says.
//
// Input: the command count and, for each, a command byte, the suffix field
// (up to 24 bytes) and the programs field (up to 170); then the profile.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "associate/entries.h"
#include "core/operations.h"
#include "core/state.h"
#include "display/headless.h"
#include "fuzz_support.h"
#include "kernel/profile_document.h"
#include "kernel/profile_read.h"
#include "startup/startup.h"
#include "user/internal.h"

namespace {

struct Press {
    WORD command;
    std::string suffix, programs;
};

display::Headless *screen = nullptr;

// The main window's stand-in: the dialog needs an owner.
HWND makeWindow() {
    auto backend = std::make_unique<display::Headless>(640, 480, 96);
    screen = backend.get();
    instance = startup::start(std::move(backend), resourceDirectory);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "fuzzMain";
    RegisterClass(&wc);
    fixedFont = GetStockObject(SYSTEM_FIXED_FONT);
    waitCursor = LoadCursor(0, IDC_WAIT);
    commandLength = 0;
    suffix = "";
    return CreateWindow("fuzzMain", "forkopen", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 200, 0, 0,
                        0, NULL);
}

std::string textOf(HWND hwnd) {
    char buffer[512] = "";
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

HWND newestShown() {
    HWND found = 0;
    for (HWND t : user::topLevels())
        if (IsWindowVisible(t)) found = t;
    return found;
}

int entries(HWND dialog) { return (int)SendDlgItemMessage(dialog, IDC_LIST, LB_GETCOUNT, 0, 0); }

// What an Add of one program left for the name: no entry, and in
// [Extensions] one program, " ^." and the name, in no more than the
// dialog's 224 bytes.  Delete takes that back too.
bool isDirect(const std::string &text, const std::string &name) {
    std::optional<std::string> command = profile::firstValue(profile::textSource(text), "Extensions", name);
    std::string tail = " ^." + name;
    if (!command || command->size() <= tail.size() || command->size() >= 224 ||
        command->substr(command->size() - tail.size()) != tail)
        return false;
    return CountPrograms(std::string(command->substr(0, command->size() - tail.size())).c_str()) == 1;
}

bool holdsOption(const std::string &programs) {
    for (size_t i = 0; i < programs.size(); i++)
        if (programs[i] == '-' && (i == 0 || std::strchr(" \t\r\n", programs[i - 1]))) return true;
    return false;
}

std::string withoutBreaks(std::string s) {
    for (char &c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// One press, from filling the fields to the check of what it did.
struct Run {
    std::vector<Press> presses;
    size_t next = 0;
    bool pending = false, closing = false, sawError = false;
    std::string file, before, name, programs;
    int countBefore = 0;
    bool refused = false, direct = false;
    Press current;

    void start(HWND dialog) {
        current = presses[next++];
        SetDlgItemText(dialog, IDC_SUFFIX, current.suffix.c_str());
        SetDlgItemText(dialog, IDC_PROGRAMS, current.programs.c_str());
        // What the dialog will make of the fields, read as it reads them:
        // a suffix name it can store, programs that fit, and a list that
        // lets the command go on.
        char suffixText[SUFFIX_NAME_SIZE + 4], nameText[SUFFIX_NAME_SIZE], programsText[160];
        bool valid = GetDlgItemText(dialog, IDC_SUFFIX, suffixText, sizeof suffixText) > 0;
        GetDlgItemText(dialog, IDC_PROGRAMS, programsText, sizeof programsText);
        programs = programsText;
        if (valid) {
            AnsiUpper(suffixText);
            // No file's suffix holds a dot.
            valid = NormaliseSuffix(suffixText, nameText) && IsKeyName(nameText) && !IsOptionKey(nameText) &&
                    std::strchr(nameText, '.') == nullptr;
        }
        name = valid ? nameText : "";
        bool fits = current.command == IDC_DELETE || GetWindowTextLength(GetDlgItem(dialog, IDC_PROGRAMS)) < 160;
        bool listed = valid && FindEntry(nameText) != LB_ERR;
        before = fuzz::readFile(file);
        direct = valid && !listed && current.command == IDC_DELETE && isDirect(before, name);
        refused = !valid || !fits || (current.command == IDC_ADD ? listed : !listed && !direct) ||
                  (current.command != IDC_DELETE && holdsOption(programs));
        countBefore = entries(dialog);
        sawError = false;
        pending = true;
        PostMessage(dialog, WM_COMMAND, current.command, 0);
    }

    void check(HWND dialog) {
        pending = false;
        std::string after = fuzz::readFile(file);
        FUZZ_CHECK(sawError == refused, "a refusal box exactly when the command may not go on");
        if (refused) {
            FUZZ_CHECK(after == before, "a refused command writes nothing");
            FUZZ_CHECK(entries(dialog) == countBefore, "a refused command keeps the list");
            return;
        }
        int16_t count = current.command == IDC_DELETE ? 0 : CountPrograms(programs.c_str());
        std::string association = count == 0   ? ""
                                  : count == 1 ? programs + " ^." + name
                                               : std::string("forkopen.exe ^.") + name;
        std::string list = count >= 2 ? programs : "";
        profile::Document first(before);
        profile::Document second(first.with("Extensions", name, withoutBreaks(association)));
        std::string expected = second.with("forkopen", name, withoutBreaks(list));
        FUZZ_CHECK(after == expected, "the two values and nothing else: [%s] [%s]", name.c_str(), programs.c_str());
        int change = (current.command == IDC_ADD || direct ? 0 : -1) + (count >= 2 && current.command != IDC_DELETE);
        FUZZ_CHECK(entries(dialog) == countBefore + change, "%d entries, not %d", entries(dialog),
                   countBefore + change);
    }

    // The dialog waits for input: close a box, check the last press, make
    // the next one, or end the dialog.
    bool idle() {
        HWND top = newestShown();
        if (textOf(top) != "Associate") {
            bool question = GetDlgItem(top, IDYES) != 0;
            sawError |= !question && textOf(top) == "Error";
            screen->key(question ? 'Y' : VK_RETURN);
            return true;
        }
        if (pending) check(top);
        if (next < presses.size()) {
            start(top);
        } else if (!closing) {
            closing = true;
            PostMessage(top, WM_COMMAND, IDCANCEL, 0);
        }
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static HWND window = makeWindow();
    FuzzedDataProvider in(data, size);
    Run run;
    const WORD commands[] = {IDC_ADD, IDC_CHANGE, IDC_DELETE};
    for (int n = 1 + in.ConsumeIntegralInRange(0, 3); n > 0; n--) {
        WORD command = commands[in.ConsumeIntegralInRange(0, 2)];
        std::string suffixText = fuzz::asCString(in.ConsumeRandomLengthString(24));
        std::string programs = fuzz::asCString(in.ConsumeRandomLengthString(170));
        run.presses.push_back({command, suffixText, programs});
    }
    run.file = fuzz::useProfile(in.ConsumeRemainingBytesAsString());
    screen->idle = [&run] { return run.idle(); };
    FARPROC proc = MakeProcInstance(ASSOCIATE, instance);
    DialogBox(instance, "ASSOC", window, proc);
    FreeProcInstance(proc);
    FUZZ_CHECK(run.next == run.presses.size() && !run.pending, "every press was made and checked");
    screen->idle = nullptr;
    return 0;
}
