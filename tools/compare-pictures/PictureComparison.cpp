/*
 * Compares two folders of PNG pictures by reading the pixel words of their cairo surfaces
 * directly. compareFolders pairs the files by name, rules out pairs that cannot be compared, and
 * hands the rest to differenceOf; a pair that differs gets a line of text and, on request, a
 * picture from markedDifference. Both pixel loops rely on the two bitmaps having one size, which
 * compareFolders checks before it calls them.
 */
#include "tools/compare-pictures/PictureComparison.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// The stride counts bytes and may exceed four times the width, so it is applied to the byte
// pointer before the cast to 32-bit pixels. The row points into the bitmap's own surface and is
// valid only as long as that is.
const std::uint32_t* rowOf(const ui::Bitmap& bitmap, int y) {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(bitmap.surface()) +
                                                  static_cast<std::ptrdiff_t>(y) *
                                                      cairo_image_surface_get_stride(bitmap.surface()));
}

// Takes the largest of the four byte differences, alpha included, not their sum: 0xFF808080
// against 0xFF8A8280 gives 10. The casts to int come before the subtraction because unsigned
// values would wrap below zero.
int channelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

std::string describe(const std::string& name, const PictureDifference& d, long all) {
    char line[256];
    std::snprintf(line, sizeof line, "%s: largest difference %d, %ld pixels of %ld, within (%d, %d)-(%d, %d)",
                  name.c_str(), d.largest, d.pixels, all, d.x0, d.y0, d.x1, d.y1);
    return line;
}

} // namespace

// Walks the size of `before` and reads `after` at the same places, so both must have the same
// size. The flushes finish any pending cairo drawing before the memory is read.
PictureDifference differenceOf(const ui::Bitmap& before, const ui::Bitmap& after) {
    cairo_surface_flush(before.surface());
    cairo_surface_flush(after.surface());
    PictureDifference d;
    for (int y = 0; y < before.height(); ++y) {
        const std::uint32_t* a = rowOf(before, y);
        const std::uint32_t* b = rowOf(after, y);
        for (int x = 0; x < before.width(); ++x) {
            const int most = channelDifference(a[x], b[x]);
            if (most == 0) {
                continue;
            }
            // The first differing pixel seeds the corner, since a minimum taken from the initial 0
            // would stay 0. Rows come in ascending order, so y0 is final here, while x0 can still
            // shrink in a later row.
            if (d.pixels == 0) {
                d.x0 = x;
                d.y0 = y;
            }
            d.x0 = std::min(d.x0, x);
            // The far edges are exclusive: pixels (15, 2) and (3, 7) give the box (3, 2)-(16, 8).
            d.x1 = std::max(d.x1, x + 1);
            d.y1 = y + 1;
            ++d.pixels;
            d.largest = std::max(d.largest, most);
        }
    }
    return d;
}

ui::Bitmap markedDifference(const ui::Bitmap& before, const ui::Bitmap& after) {
    ui::Bitmap marked = after.copy();
    cairo_surface_flush(before.surface());
    for (int y = 0; y < marked.height(); ++y) {
        // Casting const away is sound because the row belongs to the copy made above; `after`
        // stays as it was.
        auto* p = const_cast<std::uint32_t*>(rowOf(marked, y));
        const std::uint32_t* q = rowOf(before, y);
        for (int x = 0; x < marked.width(); ++x) {
            if (p[x] == q[x]) {
                const std::uint32_t c = p[x];
                // Each colour channel is squeezed into 204 to 255 (0 becomes 204, 128 becomes
                // 229), so none spills into its neighbour, and alpha is set to opaque.
                p[x] = 0xFF000000 | ((((c >> 16) & 0xFF) / 5 + 204) << 16) |
                       ((((c >> 8) & 0xFF) / 5 + 204) << 8) | ((c & 0xFF) / 5 + 204);
            } else {
                p[x] = 0xFFFF00FF;
            }
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that later use of the surface
    // sees them.
    cairo_surface_mark_dirty(marked.surface());
    return marked;
}

FolderComparison compareFolders(const std::filesystem::path& before, const std::filesystem::path& after,
                                int tolerance, const std::set<std::string>& skipped,
                                const std::filesystem::path& marked) {
    std::vector<std::filesystem::path> pictures;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing;
    // the check after the sort reports it. Only `before` is listed, so a picture found only in
    // `after` goes unmentioned.
    for (const auto& entry : std::filesystem::directory_iterator(before, error)) {
        if (entry.path().extension() == ".png" && !skipped.contains(entry.path().filename().string())) {
            pictures.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the report's lines in a stable order.
    std::sort(pictures.begin(), pictures.end());
    FolderComparison out;
    if (error) {
        out.lines.push_back("cannot read " + before.string());
        out.failed = 1;
        return out;
    }
    for (const std::filesystem::path& picture : pictures) {
        const std::string name = picture.filename().string();
        // Counted before loading, so missing pictures and those of another size are in `compared`
        // but in neither `equal` nor `differing`.
        ++out.compared;
        const std::optional<ui::Bitmap> a = ui::Bitmap::readPng(picture.string());
        const std::optional<ui::Bitmap> b = ui::Bitmap::readPng((after / name).string());
        if (!a || !b) {
            out.lines.push_back(name + (a ? ": missing or unreadable after" : ": unreadable before"));
            ++out.failed;
            continue;
        }
        if (a->width() != b->width() || a->height() != b->height()) {
            out.lines.push_back(name + ": " + std::to_string(a->width()) + "x" + std::to_string(a->height()) +
                                " before, " + std::to_string(b->width()) + "x" + std::to_string(b->height()) +
                                " after");
            ++out.failed;
            continue;
        }
        const PictureDifference d = differenceOf(*a, *b);
        if (d.pixels == 0) {
            ++out.equal;
            continue;
        }
        ++out.differing;
        out.largest = std::max(out.largest, d.largest);
        // The tolerance is inclusive: at 2, a difference of 2 is reported and counted as
        // differing, and 3 also fails.
        out.failed += d.largest > tolerance ? 1 : 0;
        out.lines.push_back(describe(name, d, static_cast<long>(a->width()) * a->height()));
        if (!marked.empty()) {
            // Marking ignores the tolerance. A folder that could not be made shows up as the
            // failed write below, which adds a line but leaves `failed` alone.
            std::filesystem::create_directories(marked, error);
            if (!markedDifference(*a, *b).writePng((marked / name).string())) {
                out.lines.push_back(name + ": cannot write " + (marked / name).string());
            }
        }
    }
    return out;
}

} // namespace marlet::tools
