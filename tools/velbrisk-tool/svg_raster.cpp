/*
 * Renders SVG text held in memory to a PNG file in three steps: parse, draw on an image surface,
 * write. Each step that fails puts its reason in the caller's string and returns false, while the
 * smart pointers release the library objects made so far.
 */
#include "tools/velbrisk-tool/svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace {

struct GObjectUnref {
    void operator()(void* p) const { g_object_unref(p); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes over the error: the text is copied before the GError is freed, so the caller must not use
// the pointer again. Null gives a general message.
std::string takeMessage(GError* e) {
    std::string text = e && e->message ? e->message : "unknown error";
    if (e) g_error_free(e);
    return text;
}

}  // namespace

bool writeSvgAsPng(const std::string& svg, const std::string& pngPath, std::string& error) {
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror));
    if (!handle) {
        error = "cannot read the drawing: " + takeMessage(gerror);
        return false;
    }
    gdouble w = 0, h = 0;
    // A size under one pixel either way is refused along with a missing one.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) || w < 1 || h < 1) {
        error = "the drawing has no size in pixels";
        return false;
    }
    // Sizes are rounded up so that no edge is cut off: a width of 100.2 gets 101 pixels, while the
    // viewport keeps 100.2 and the drawing is not stretched.
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))));
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, w, h};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &gerror)) {
        error = "cannot draw: " + takeMessage(gerror);
        return false;
    }
    // Finishes any pending drawing before the surface's pixels are read.
    cairo_surface_flush(surface.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), pngPath.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + pngPath + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
