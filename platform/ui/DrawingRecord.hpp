#pragma once

#include "platform/ui/Geometry.hpp"

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// What a stretch of drawing puts on the screen, as plain values: each operation with its points in
// device pixels from the drawing's own origin, so that one look drawn at two places of a window
// records the same, and any change of what is drawn or where within the drawing records otherwise.
// Images are recorded by the surface and kept alive while the record is, so that no other image can
// take a recorded surface's address.
class DrawingRecord {
public:
    DrawingRecord() = default;
    ~DrawingRecord();
    DrawingRecord(DrawingRecord&& other) noexcept;
    DrawingRecord& operator=(DrawingRecord&& other) noexcept;
    DrawingRecord(const DrawingRecord&) = delete;
    DrawingRecord& operator=(const DrawingRecord&) = delete;

    void add(std::uint64_t value);
    void add(double value);
    // A point of `cr`'s user space, where it falls on the device.
    void addPoint(cairo_t* cr, Point point);
    // A point of a path, as the canvas gives it to the rasteriser (onDeviceGrid).
    void addPathPoint(cairo_t* cr, Point point);
    // How `cr` turns and stretches user space (what lengths given in it come to on the device).
    void addLinearPart(cairo_t* cr);
    void addSurface(cairo_surface_t* surface);

    bool empty() const { return values_.empty(); }
    bool operator==(const DrawingRecord& other) const { return values_ == other.values_; }

private:
    std::vector<std::uint64_t> values_;
    std::vector<cairo_surface_t*> surfaces_;
};

} // namespace marlet::platform::ui
