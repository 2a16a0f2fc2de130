#include "platform/ui/Damage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

namespace marlet::platform::ui {
namespace {

// Boxes this close are drawn as one: a clip of fewer boxes costs less than the pixels between them.
constexpr int nearPixels = 8;

Damage::Box unionOf(const Damage::Box& a, const Damage::Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool near(const Damage::Box& a, const Damage::Box& b) {
    return a.x0 <= b.x1 + nearPixels && b.x0 <= a.x1 + nearPixels && a.y0 <= b.y1 + nearPixels &&
           b.y0 <= a.y1 + nearPixels;
}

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
    if (box.isEmpty()) {
        return;
    }
    merge({clampToInt(std::floor(box.x0)), clampToInt(std::floor(box.y0)), clampToInt(std::ceil(box.x1)),
           clampToInt(std::ceil(box.y1))});
}

void Damage::merge(Box box) {
    // A box merged may now reach others: merge until none is near.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
            if (near(*it, box)) {
                box = unionOf(*it, box);
                boxes_.erase(it);
                merged = true;
                break;
            }
        }
    }
    if (boxes_.size() < mostBoxes) {
        boxes_.push_back(box);
        return;
    }
    auto cheapest = boxes_.begin();
    long least = std::numeric_limits<long>::max();
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        long growth = unionOf(*it, box).area() - it->area();
        if (growth < least) {
            least = growth;
            cheapest = it;
        }
    }
    Box grown = unionOf(*cheapest, box);
    boxes_.erase(cheapest);
    merge(grown);
}

long Damage::area(int width, int height) const {
    long all = 0;
    for (const Box& b : boxes_) {
        all += static_cast<long>(std::max(0, std::min(b.x1, width) - std::max(b.x0, 0))) *
               std::max(0, std::min(b.y1, height) - std::max(b.y0, 0));
    }
    return all;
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
            damage.add(a[i++].bounds);
            damage.add(b[j++].bounds);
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

} // namespace marlet::platform::ui
