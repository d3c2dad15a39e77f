// fontconfig, found at run time, and only for a character the faces lack:
// linking it would load it, expat and FreeType on every start, and reading
// its configuration and caches costs more than a whole start of ours.
#include "font_fallback.h"

#include <fontconfig/fontconfig.h>

#include "kernel/library.h"

// fontconfig's configuration lives as long as the process and refers to
// its parts by offsets, which the sanitizers' leak checker cannot follow:
// it would call the configuration a leak.
#if defined(__SANITIZE_ADDRESS__)
#define FORKOPEN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FORKOPEN_LEAK_CHECKER 1
#endif
#endif
#ifdef FORKOPEN_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace gdi::fallback {
namespace {

struct Library {
    decltype(&FcInit) init = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcPatternAddString) addString = nullptr;
    decltype(&FcPatternAddInteger) addInteger = nullptr;
    decltype(&FcPatternAddCharSet) addCharSet = nullptr;
    decltype(&FcPatternGetString) getString = nullptr;
    decltype(&FcPatternGetInteger) getInteger = nullptr;
    decltype(&FcPatternGetBool) getBool = nullptr;
    decltype(&FcPatternGetCharSet) getCharSet = nullptr;
    decltype(&FcCharSetCreate) charSetCreate = nullptr;
    decltype(&FcCharSetDestroy) charSetDestroy = nullptr;
    decltype(&FcCharSetAddChar) charSetAdd = nullptr;
    decltype(&FcCharSetHasChar) charSetHas = nullptr;
    decltype(&FcConfigSubstitute) substitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontSort) sort = nullptr;
    decltype(&FcFontSetDestroy) fontSetDestroy = nullptr;
};

// Loaded once; the library stays for the life of the process.
const Library *library() {
    static Library lib;
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        std::string why;  // without it a missing character is a box, as before
        ok = kernel::openLibrary("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL,
                                 {{"FcInit", &lib.init},
                                  {"FcPatternCreate", &lib.patternCreate},
                                  {"FcPatternDestroy", &lib.patternDestroy},
                                  {"FcPatternAddString", &lib.addString},
                                  {"FcPatternAddInteger", &lib.addInteger},
                                  {"FcPatternAddCharSet", &lib.addCharSet},
                                  {"FcPatternGetString", &lib.getString},
                                  {"FcPatternGetInteger", &lib.getInteger},
                                  {"FcPatternGetBool", &lib.getBool},
                                  {"FcPatternGetCharSet", &lib.getCharSet},
                                  {"FcCharSetCreate", &lib.charSetCreate},
                                  {"FcCharSetDestroy", &lib.charSetDestroy},
                                  {"FcCharSetAddChar", &lib.charSetAdd},
                                  {"FcCharSetHasChar", &lib.charSetHas},
                                  {"FcConfigSubstitute", &lib.substitute},
                                  {"FcDefaultSubstitute", &lib.defaultSubstitute},
                                  {"FcFontSort", &lib.sort},
                                  {"FcFontSetDestroy", &lib.fontSetDestroy}},
                                 why) != nullptr;
        if (ok) {
#ifdef FORKOPEN_LEAK_CHECKER
            __lsan::ScopedDisabler configurationStays;
#endif
            ok = lib.init();
        }
    }
    return ok ? &lib : nullptr;
}

// A font the faces' rasterizer can draw: scalable outlines in grey, not
// the colour bitmaps of an emoji font.
bool drawable(const Library &lib, FcPattern *font) {
    FcBool yes = FcFalse;
    if (lib.getBool(font, FC_SCALABLE, 0, &yes) == FcResultMatch && !yes) return false;
    yes = FcFalse;
    if (lib.getBool(font, FC_COLOR, 0, &yes) == FcResultMatch && yes) return false;
    return true;
}

}  // namespace

bool find(uint32_t codepoint, bool monospace, FontFile &out) {
    const Library *lib = library();
    if (!lib) return false;
    FcPattern *pattern = lib->patternCreate();
    FcCharSet *wanted = lib->charSetCreate();
    lib->charSetAdd(wanted, codepoint);
    lib->addString(pattern, FC_FAMILY, (const FcChar8 *)(monospace ? "monospace" : "sans-serif"));
    lib->addInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    lib->addCharSet(pattern, FC_CHARSET, wanted);
    lib->substitute(nullptr, pattern, FcMatchPattern);
    lib->defaultSubstitute(pattern);
    FcResult result;
    // Sorted by how near each font comes to the style; the first that has
    // the character is the one.
    FcFontSet *fonts = lib->sort(nullptr, pattern, FcTrue, nullptr, &result);
    bool found = false;
    for (int i = 0; fonts && i < fonts->nfont && !found; i++) {
        FcPattern *font = fonts->fonts[i];
        FcCharSet *has = nullptr;
        FcChar8 *file = nullptr;
        if (lib->getCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
            !lib->charSetHas(has, codepoint) || !drawable(*lib, font) ||
            lib->getString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        out.path = (const char *)file;
        out.index = 0;
        lib->getInteger(font, FC_INDEX, 0, &out.index);
        found = true;
    }
    if (fonts) lib->fontSetDestroy(fonts);
    lib->patternDestroy(pattern);
    lib->charSetDestroy(wanted);
    return found;
}

}  // namespace gdi::fallback
