// A headless screen for tests of the layer: starts the platform on the
// in-memory backend through the start-up people get, and pumps messages
// until nothing is left to do, rather than sleeping.
#pragma once

#include <windows.h>

#include "display/headless.h"
#include "startup/startup.h"
#include "user/internal.h"

struct HeadlessScreen {
    display::Headless *screen;
    HINSTANCE instance = 0;  // what the start-up hands the program
    bool quit = false;

    explicit HeadlessScreen(int width = 640, int height = 480, int dpi = 96) {
        auto backend = std::make_unique<display::Headless>(width, height, dpi);
        screen = backend.get();
        instance = startup::start(std::move(backend), resourceDirectory);
    }
    ~HeadlessScreen() { display::install(nullptr); }

    // Handles messages until the queue is idle; returns how many.
    int pump() {
        int n = 0;
        while (user::pumpOne(quit)) n++;
        return n;
    }

    display::NativeId native(HWND hwnd) {
        user::Window *w = user::topLevelOf(hwnd);
        return w ? w->native : 0;
    }
    // A point of a window's client area on the backend's screen (which is
    // the layer's screen moved to the monitor the layer uses).
    POINT screenPoint(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        p.x += display::screen().x;
        p.y += display::screen().y;
        return p;
    }
    void clickClient(HWND hwnd, int x, int y) {
        POINT p = screenPoint(hwnd, x, y);
        screen->click(p.x, p.y);
    }
};
