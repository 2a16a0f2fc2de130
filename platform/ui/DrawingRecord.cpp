/*
 * Turns drawing operations into a flat list of 64-bit values that can be compared cheaply, taking
 * points through the context's current matrix, and holds a reference to each surface recorded.
 */
#include "platform/ui/DrawingRecord.hpp"

#include "platform/ui/DevicePixels.hpp"

#include <bit>
#include <cairo.h>
#include <utility>

namespace marlet::platform::ui {

DrawingRecord::~DrawingRecord() {
    for (cairo_surface_t* surface : surfaces_) {
        cairo_surface_destroy(surface);
    }
}

DrawingRecord::DrawingRecord(DrawingRecord&& other) noexcept
    : values_(std::move(other.values_)), surfaces_(std::exchange(other.surfaces_, {})) {}

DrawingRecord& DrawingRecord::operator=(DrawingRecord&& other) noexcept {
    // Swapping hands this record's old surfaces to `other`, whose destructor releases them.
    std::swap(values_, other.values_);
    std::swap(surfaces_, other.surfaces_);
    return *this;
}

void DrawingRecord::add(std::uint64_t value) {
    values_.push_back(value);
}

// By its bits, so that equal records draw equal pixels (0.1 + 0.2 is not 0.3 to the rasteriser).
void DrawingRecord::add(double value) {
    // Bits also tell 0.0 from -0.0, which compare equal as doubles.
    values_.push_back(std::bit_cast<std::uint64_t>(value));
}

void DrawingRecord::addPoint(cairo_t* cr, Point point) {
    double x = point.x, y = point.y;
    cairo_user_to_device(cr, &x, &y);
    add(x);
    add(y);
}

void DrawingRecord::addPathPoint(cairo_t* cr, Point point) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Point on = onDeviceGrid(m, point);
    add(on.x);
    add(on.y);
}

// The matrix's translation is left out: moving the drawing changes no length.
void DrawingRecord::addLinearPart(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    add(m.xx);
    add(m.yx);
    add(m.xy);
    add(m.yy);
}

void DrawingRecord::addSurface(cairo_surface_t* surface) {
    // The reference is dropped in the destructor. Equality looks at the address among the values,
    // not at this list.
    surfaces_.push_back(cairo_surface_reference(surface));
    add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(surface)));
}

} // namespace marlet::platform::ui
