// The executable's resources: data the program links in as
// `resourceDirectory`, found by name without regard to case or by number.
#include "resource.h"

#include <cstring>

// A program without resources still links: its directory is empty.
__attribute__((weak)) extern const RESOURCEDIR resourceDirectory = {0, nullptr, 0, nullptr, 0, nullptr};

namespace resources {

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
    for (int i = 0; i < resourceDirectory.dialogCount; i++)
        if (sameName(resourceDirectory.dialogs[i].name, name)) return &resourceDirectory.dialogs[i];
    return nullptr;
}

const ICONRES *icon(LPCSTR name) {
    for (int i = 0; i < resourceDirectory.iconCount; i++)
        if (sameName(resourceDirectory.icons[i].name, name)) return &resourceDirectory.icons[i];
    return nullptr;
}

LPCSTR string(UINT id) {
    for (int i = 0; i < resourceDirectory.stringCount; i++)
        if (resourceDirectory.strings[i].id == id) return resourceDirectory.strings[i].text;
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
