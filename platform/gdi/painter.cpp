// The layer's own drawing through a device context: the same origin and
// clip as the GDI calls, without their pen, brush and background state.
#include "painter.h"

#include "dc.h"

namespace gdi {

// Cuts the context's clip to the surface once, here, so a later change to the context's clip does
// not reach this painter, while the origin and font are read afresh at each call.
Painter::Painter(HDC hdc) : dc_(dcOf(hdc)) {
    if (dc_) clip_ = dc_->clip.intersect(dc_->surface->bounds());
}

// Reads dc_ unchecked, so callers test it first. With the origin at (10, 20), {0, 0, 5, 5} becomes
// {10, 20, 15, 25}.
Box Painter::toSurface(const RECT &r) const {
    return Box{r.left, r.top, r.right, r.bottom}.offset(dc_->originX, dc_->originY);
}

void Painter::fill(const RECT &r, uint32_t color) {
    if (dc_) dc_->surface->fill(toSurface(r), color, clip_);
}

void Painter::frame(const RECT &r, uint32_t color) {
    if (dc_) dc_->surface->frame(toSurface(r), color, clip_);
}

void Painter::dottedFrame(const RECT &r, uint32_t color) {
    if (dc_) dc_->surface->dottedFrame(toSurface(r), color, clip_);
}

void Painter::hline(int x0, int x1, int y, uint32_t color) {
    if (dc_)
        dc_->surface->hline(x0 + dc_->originX, x1 + dc_->originX, y + dc_->originY, color, clip_);
}

void Painter::vline(int x, int y0, int y1, uint32_t color) {
    if (dc_)
        dc_->surface->vline(x + dc_->originX, y0 + dc_->originY, y1 + dc_->originY, color, clip_);
}

void Painter::line(int x0, int y0, int x1, int y1, uint32_t color) {
    if (!dc_) return;
    int ox = dc_->originX, oy = dc_->originY;
    dc_->surface->line(x0 + ox, y0 + oy, x1 + ox, y1 + oy, color, clip_);
}

void Painter::pixel(int x, int y, uint32_t color) {
    if (dc_) dc_->surface->set(x + dc_->originX, y + dc_->originY, color, clip_);
}

// The scale enlarges the image but not x and y: 8 columns at x 3, scale 2 and origin 10 cover 13
// up to 29.
void Painter::bitmap(int x, int y, int w, int h, const uint8_t *bits, int scale, uint32_t ink) {
    if (dc_)
        dc_->surface->bitmap(x + dc_->originX, y + dc_->originY, w, h, bits, scale, ink, clip_);
}

void Painter::text(int x, int y, const char *s, int count, uint32_t color) {
    if (dc_) font().draw(*dc_->surface, x + dc_->originX, y + dc_->originY, s, count, color, clip_);
}

// Takes no count: s must end with a zero, which parse finds with strlen.
void Painter::mnemonicText(int x, int y, const char *s, uint32_t color, bool underline) {
    if (dc_)
        drawMnemonic(font(), *dc_->surface, x + dc_->originX, y + dc_->originY, s, color, clip_,
                     underline);
}

Font &Painter::font() { return fontOf(dc_ ? dc_->font : 0); }

void Painter::clipTo(const RECT &r) {
    if (dc_) clip_ = clip_.intersect(toSurface(r));
}

}  // namespace gdi
