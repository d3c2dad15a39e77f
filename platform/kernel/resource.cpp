// The executable's resources: data the program links in and the start-up
// installs, found by name without regard to case or by number.
#include "resource.h"

#include <cstring>

namespace resources {

const RESOURCEDIR none = {0, nullptr, 0, nullptr, 0, nullptr};

namespace {
const RESOURCEDIR *installed = &none;
}  // namespace

void install(const RESOURCEDIR &directory) { installed = &directory; }

bool sameName(LPCSTR a, LPCSTR b) {
    if (!a || !b) return false;
    for (; *a && *b; a++, b++) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return *a == *b;
}

const DLGTEMPLATE *dialog(LPCSTR name) {
    for (int i = 0; i < installed->dialogCount; i++)
        if (sameName(installed->dialogs[i].name, name)) return &installed->dialogs[i];
    return nullptr;
}

const ICONRES *icon(LPCSTR name) {
    for (int i = 0; i < installed->iconCount; i++)
        if (sameName(installed->icons[i].name, name)) return &installed->icons[i];
    return nullptr;
}

LPCSTR string(UINT id) {
    for (int i = 0; i < installed->stringCount; i++)
        if (installed->strings[i].id == id) return installed->strings[i].text;
    return nullptr;
}

}  // namespace resources

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    LPCSTR text = resources::string(id);
    int n = text ? (int)strlen(text) : 0;
    if (n > size - 1) {
        n = size - 1;
        // Never end in half of a UTF-8 character.
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) n--;
    }
    if (n) memcpy(buffer, text, n);
    buffer[n] = 0;
    return n;
}
