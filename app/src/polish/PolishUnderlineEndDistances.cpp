/*
 * Searches backwards from the end of both texts, one distance at a time, until the start is
 * reached, and then answers how far single cells lie from the end. The constructor does the whole
 * search but keeps only some steps; within() fetches the step it needs through reachesAt(), which
 * repeats following() from the nearest kept step below. The two sequences are held by reference
 * and must outlive the object.
 */
#include "polish/PolishUnderlineEndDistances.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marlet::PolishUnderline {

// `end_` is the diagonal of the end cell. The spacing is the rounded-up square root of the summed
// lengths plus one, hence at least 1: lengths 60 and 39 give 10, so distances 0, 10, 20 and so on
// are kept, each at index distance / 10.
EndDistances::EndDistances(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after)
    : before_(before), after_(after), end_(std::ssize(before) - std::ssize(after)),
      every_(static_cast<std::size_t>(
          std::ceil(std::sqrt(static_cast<double>(before.size() + after.size() + 1))))) {
    Reaches reaches = first();
    kept_.push_back(reaches);
    std::int64_t distance = 0;
    while (!reachesStart(reaches, distance)) {
        ++distance;
        reaches = following(reaches, distance);
        if (static_cast<std::size_t>(distance) % every_ == 0) {
            kept_.push_back(reaches);
        }
    }
    total_ = static_cast<std::size_t>(distance);
}

// Only i is returned, as j follows from it on a known diagonal.
std::uint32_t EndDistances::slid(std::size_t i, std::size_t j) const {
    while (i > 0 && j > 0 && before_[i - 1] == after_[j - 1]) {
        --i;
        --j;
    }
    return static_cast<std::uint32_t>(i);
}

EndDistances::Reaches EndDistances::first() const {
    return {slid(before_.size(), after_.size())};
}

EndDistances::Reaches EndDistances::following(const Reaches& previous, std::int64_t distance) const {
    Reaches reaches(static_cast<std::size_t>(distance) + 1, unreached);
    for (std::int64_t m = 0; m <= distance; ++m) {
        // Entry m stands for this diagonal. In the previous step, one shorter, diagonal + 1 is
        // entry m and diagonal - 1 is entry m - 1.
        const std::int64_t diagonal = end_ - distance + 2 * m;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        // One deletion before a cell diagonal + 1 reached, or one insertion before a cell diagonal - 1
        // reached; either may not lead out of the texts.
        if (m < distance && previous[m] != unreached && previous[m] >= 1) {
            best = previous[m] - 1;
        }
        if (m >= 1 && previous[m - 1] != unreached &&
            static_cast<std::int64_t>(previous[m - 1]) >= diagonal) {
            best = std::min<std::int64_t>(best, previous[m - 1]);
        }
        // The smaller i lies further toward the start and wins. With neither step possible the
        // entry stays `unreached`.
        if (best != std::numeric_limits<std::int64_t>::max()) {
            reaches[m] = slid(static_cast<std::size_t>(best), static_cast<std::size_t>(best - diagonal));
        }
    }
    return reaches;
}

bool EndDistances::reachesStart(const Reaches& reaches, std::int64_t distance) const {
    // Solves end_ - distance + 2 * index = 0. For lengths 5 and 3 end_ is 2: distance 2 gives
    // entry 0, distance 3 is odd and has no entry for diagonal 0.
    const std::int64_t m = distance - end_;
    return m >= 0 && m % 2 == 0 && m / 2 <= distance && reaches[static_cast<std::size_t>(m / 2)] == 0;
}

// The returned reference lasts until a call rebuilds the block. With a spacing of 10, distance 27
// starts from the kept 20, fills the block with 21 to 29 or up to the total, and reads entry 6.
const EndDistances::Reaches& EndDistances::reachesAt(std::int64_t distance) {
    const auto every = static_cast<std::int64_t>(every_);
    const std::int64_t start = distance - distance % every;
    if (start == distance) {
        return kept_[static_cast<std::size_t>(distance / every)];
    }
    if (blockStart_ != start) {
        block_.clear();
        Reaches reaches = kept_[static_cast<std::size_t>(start / every)];
        for (std::int64_t next = start + 1; next < start + every && next <= static_cast<std::int64_t>(total_);
             ++next) {
            reaches = following(reaches, next);
            block_.push_back(reaches);
        }
        blockStart_ = start;
    }
    return block_[static_cast<std::size_t>(distance - start - 1)];
}

bool EndDistances::within(std::size_t i, std::size_t j, std::int64_t distance) {
    const std::int64_t diagonal = static_cast<std::int64_t>(i) - static_cast<std::int64_t>(j);
    // Every cell of a diagonal lies an even or every one an odd distance from the end.
    if ((end_ - diagonal - distance) % 2 != 0) {
        --distance;
    }
    // The distance is never less than the gap between the diagonals, and this test also keeps the
    // index below within the row.
    if (distance < 0 || std::abs(diagonal - end_) > distance) {
        return false;
    }
    const std::uint32_t reach =
        reachesAt(distance)[static_cast<std::size_t>((diagonal - end_ + distance) / 2)];
    // Cells further along the same diagonal lie no farther from the end, so every i from the reach
    // onward qualifies.
    return reach != unreached && reach <= i;
}

} // namespace marlet::PolishUnderline
