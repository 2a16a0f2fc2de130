#include "platform/ui/render/Damage.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace marlet::platform::ui {
namespace {

// Bands this close are drawn as one: a clip of fewer bands costs less than the rows between them.
constexpr int nearRows = 8;
// The rows drawn past each end of a band and put back: fewer than half the rows between two bands.
constexpr int runUpRows = 2;
static_assert(2 * runUpRows < nearRows);

int clampToInt(double value) {
    constexpr double most = 1 << 30;
    return static_cast<int>(std::clamp(value, -most, most));
}

// The positions of a record's items from `from` to `to`, by their hash, each list in order.
class ItemPositions {
public:
    ItemPositions(const DrawingRecord& record, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            positions_[record.items()[i].hash].push_back(i);
        }
    }
    // The first position from `at` on of an item that draws what item `j` of `other` draws.
    std::optional<std::size_t> next(const DrawingRecord& record, std::size_t at, const DrawingRecord& other,
                                    std::size_t j) const {
        auto found = positions_.find(other.items()[j].hash);
        if (found == positions_.end()) {
            return std::nullopt;
        }
        const std::vector<std::size_t>& list = found->second;
        for (auto it = std::lower_bound(list.begin(), list.end(), at); it != list.end(); ++it) {
            if (record.sameItem(*it, other, j)) {
                return *it;
            }
        }
        return std::nullopt;
    }

private:
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> positions_;
};

} // namespace

void Damage::add(const DeviceBox& box) {
    if (!box.isEmpty()) {
        add(Band{clampToInt(std::floor(box.y0)), clampToInt(std::ceil(box.y1))});
    }
}

void Damage::add(Band band) {
    if (band.y1 <= band.y0) {
        return;
    }
    // Merged with every band it reaches, kept in order.
    auto first =
        std::find_if(bands_.begin(), bands_.end(), [&](const Band& b) { return b.y1 + nearRows >= band.y0; });
    auto last = first;
    while (last != bands_.end() && last->y0 <= band.y1 + nearRows) {
        band = {std::min(band.y0, last->y0), std::max(band.y1, last->y1)};
        ++last;
    }
    first = bands_.insert(bands_.erase(first, last), band);
    if (bands_.size() > mostBands) {
        // The two closest become one.
        auto closest = bands_.begin();
        for (auto it = bands_.begin(); it + 1 != bands_.end(); ++it) {
            if ((it + 1)->y0 - it->y1 < (closest + 1)->y0 - closest->y1) {
                closest = it;
            }
        }
        closest->y1 = (closest + 1)->y1;
        bands_.erase(closest + 1);
    }
}

int Damage::rows(int height) const {
    int all = 0;
    for (const Band& b : bands_) {
        all += std::max(0, std::min(b.y1, height) - std::max(b.y0, 0));
    }
    return all;
}

void Damage::redraw(cairo_surface_t* image, int x, int width,
                    const std::function<void(cairo_t*)>& draw) const {
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int height = cairo_image_surface_get_height(image);
    struct Kept {
        int y;
        std::vector<unsigned char> row;
    };
    std::vector<Kept> kept;
    auto keep = [&](int from, int to) {
        for (int y = std::max(from, 0); y < std::min(to, height); ++y) {
            const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            kept.push_back({y, std::vector<unsigned char>(row, row + stride)});
        }
    };
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(image, &scaleX, &scaleY);
    cairo_surface_set_device_scale(image, 1, 1);
    cairo_t* cr = cairo_create(image);
    for (const Band& band : bands_) {
        keep(band.y0 - runUpRows, band.y0);
        keep(band.y1, band.y1 + runUpRows);
        cairo_rectangle(cr, x, band.y0 - runUpRows, width, band.y1 - band.y0 + 2 * runUpRows);
    }
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    for (const Kept& row : kept) {
        std::memcpy(data + static_cast<std::ptrdiff_t>(row.y) * stride, row.row.data(), row.row.size());
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_set_device_scale(image, scaleX, scaleY);
}

// The items are matched greedily: the common beginning and end, then, between them, each item of
// either side that the other has further on is reached by skipping the fewer items.
Damage Damage::between(const DrawingRecord& before, const DrawingRecord& after) {
    const auto& a = before.items();
    const auto& b = after.items();
    std::size_t i = 0, j = 0;
    std::size_t aEnd = a.size(), bEnd = b.size();
    while (i < aEnd && j < bEnd && before.sameItem(i, after, j)) {
        ++i;
        ++j;
    }
    while (aEnd > i && bEnd > j && before.sameItem(aEnd - 1, after, bEnd - 1)) {
        --aEnd;
        --bEnd;
    }
    Damage damage;
    if (i == aEnd && j == bEnd) {
        return damage;
    }
    ItemPositions inBefore(before, i, aEnd);
    ItemPositions inAfter(after, j, bEnd);
    while (i < aEnd && j < bEnd) {
        if (before.sameItem(i, after, j)) {
            ++i;
            ++j;
            continue;
        }
        std::optional<std::size_t> inB = inAfter.next(after, j, before, i);
        std::optional<std::size_t> inA = inBefore.next(before, i, after, j);
        if (!inA && !inB) {
            // A group that differs only inside: its shadow or blur moves no pixel further from a
            // changed part than the part's bounds reach.
            if (before.differsInside(i, after, j, [&damage](const DeviceBox& box) { damage.add(box); })) {
                ++i;
                ++j;
            } else {
                damage.add(a[i++].bounds);
                damage.add(b[j++].bounds);
            }
        } else if (inB && (!inA || *inB - j <= *inA - i)) {
            while (j < *inB) {
                damage.add(b[j++].bounds);
            }
        } else {
            while (i < *inA) {
                damage.add(a[i++].bounds);
            }
        }
    }
    while (i < aEnd) {
        damage.add(a[i++].bounds);
    }
    while (j < bEnd) {
        damage.add(b[j++].bounds);
    }
    return damage;
}

// Each item drawn only whole that a band reaches gives the band all its rows, which may reach more.
void Damage::widenToWhole(const DrawingRecord& record) {
    for (bool grown = true; grown;) {
        grown = false;
        for (const DrawingRecord::Item& item : record.items()) {
            if (!item.drawnWhole) {
                continue;
            }
            const Band rows{clampToInt(std::floor(item.bounds.y0)), clampToInt(std::ceil(item.bounds.y1))};
            const bool reached =
                std::ranges::any_of(bands_, [&](const Band& b) { return b.y0 < rows.y1 && rows.y0 < b.y1; });
            const bool within = std::ranges::any_of(
                bands_, [&](const Band& b) { return b.y0 <= rows.y0 && rows.y1 <= b.y1; });
            if (reached && !within) {
                add(rows);
                grown = true;
            }
        }
    }
}

} // namespace marlet::platform::ui
