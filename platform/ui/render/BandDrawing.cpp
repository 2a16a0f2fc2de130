#include "platform/ui/render/BandDrawing.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace marlet::platform::ui {
namespace {

// The copy's pixels, as the last drawing left them: only the parts copied in are read back, so the
// rest is never cleared, and the pages of it nothing touches are never faulted in (most of a
// window's copy, the first time).
struct ScratchPixels {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};

ScratchPixels& scratchPixels() {
    thread_local ScratchPixels pixels;
    return pixels;
}

// A copy of a target as wide and high as it: Cairo lays a gradient over the operation's extents in the
// target's own pixels, so a copy no smaller, at no offset, draws it alike. Kept for the thread: the
// pixels outside the parts copied in are never read.
cairo_surface_t* scratchLike(cairo_surface_t* target) {
    ScratchPixels& pixels = scratchPixels();
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t size =
        std::max<std::size_t>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 1);
    if (pixels.size < size) {
        pixels.data.reset();
        pixels.data = std::make_unique_for_overwrite<unsigned char[]>(size);
        pixels.size = size;
    }
    return cairo_image_surface_create_for_data(pixels.data.get(), CAIRO_FORMAT_ARGB32, width, height, stride);
}

void copyRows(cairo_surface_t* from, cairo_surface_t* to, int x0, int x1, int y0, int y1) {
    const unsigned char* source = cairo_image_surface_get_data(from);
    unsigned char* target = cairo_image_surface_get_data(to);
    const int fromStride = cairo_image_surface_get_stride(from),
              toStride = cairo_image_surface_get_stride(to);
    for (int y = y0; y < y1; ++y) {
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * toStride + 4 * x0,
                    source + static_cast<std::ptrdiff_t>(y) * fromStride + 4 * x0,
                    static_cast<std::size_t>(4 * (x1 - x0)));
    }
}

} // namespace

void BandDrawing::releaseScratch() {
    scratchPixels() = {};
}

BandDrawing::BandDrawing(cairo_t* cr, std::optional<DeviceBox> wholeClip) : wholeClip_(wholeClip) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* rectangles = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    if (rectangles->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < rectangles->num_rectangles; ++i) {
            const cairo_rectangle_t& r = rectangles->rectangles[i];
            bands_.push_back({static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                              static_cast<int>(std::ceil(r.x + r.width)),
                              static_cast<int>(std::ceil(r.y + r.height))});
        }
    }
    cairo_rectangle_list_destroy(rectangles);
}

BandDrawing::~BandDrawing() {
    for (const Clip& clip : clips_) {
        cairo_path_destroy(clip.path);
    }
}

void BandDrawing::save() {
    saved_.push_back(clips_.size());
}

void BandDrawing::restore() {
    if (saved_.empty()) {
        return;
    }
    while (clips_.size() > saved_.back()) {
        cairo_path_destroy(clips_.back().path);
        clips_.pop_back();
    }
    saved_.pop_back();
}

// Under an identity transform the path comes back in device coordinates, as Cairo holds it.
void BandDrawing::keepClip(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    clips_.push_back({cairo_copy_path(cr), static_cast<int>(cairo_get_fill_rule(cr))});
    cairo_restore(cr);
}

void BandDrawing::clipAsWhole(cairo_t* c) const {
    if (wholeClip_) {
        cairo_rectangle(c, wholeClip_->x0, wholeClip_->y0, wholeClip_->x1 - wholeClip_->x0,
                        wholeClip_->y1 - wholeClip_->y0);
        cairo_clip(c);
    }
    for (const Clip& clip : clips_) {
        cairo_new_path(c);
        cairo_append_path(c, clip.path);
        cairo_set_fill_rule(c, static_cast<cairo_fill_rule_t>(clip.fillRule));
        cairo_clip(c);
    }
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
}

bool BandDrawing::holds(const DeviceBox& box) const {
    return std::ranges::any_of(bands_, [&](const PixelRect& band) {
        return band.x0 <= std::floor(box.x0) && band.y0 <= std::floor(box.y0) && band.x1 >= std::ceil(box.x1) &&
               band.y1 >= std::ceil(box.y1);
    });
}

void BandDrawing::drawWhole(cairo_t* cr, const DeviceBox& box, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* target = cairo_get_target(cr);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(box.x1)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(box.y1)));
    // Only the bands' part of the box is kept, so only it is copied in: an operation no band meets is
    // not drawn at all.
    std::vector<PixelRect> kept;
    for (const PixelRect& band : bands_) {
        const PixelRect part{std::max(band.x0, x0), std::max(band.y0, y0), std::min(band.x1, x1),
                             std::min(band.y1, y1)};
        if (part.x0 < part.x1 && part.y0 < part.y1) {
            kept.push_back(part);
        }
    }
    if (kept.empty()) {
        return;
    }
    cairo_surface_flush(target);
    cairo_surface_t* scratch = scratchLike(target);
    for (const PixelRect& part : kept) {
        copyRows(target, scratch, part.x0, part.x1, part.y0, part.y1);
    }
    cairo_surface_mark_dirty(scratch);
    cairo_t* c = cairo_create(scratch);
    clipAsWhole(c);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_set_matrix(c, &m);
    draw(c);
    cairo_destroy(c);
    cairo_surface_flush(scratch);
    for (const PixelRect& part : kept) {
        copyRows(scratch, target, part.x0, part.x1, part.y0, part.y1);
    }
    cairo_surface_mark_dirty(target);
    cairo_surface_destroy(scratch);
}

} // namespace marlet::platform::ui
