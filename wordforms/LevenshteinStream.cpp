#include "wordforms/LevenshteinStream.hpp"

#include <algorithm>
#include <cstring>

namespace marlet::fst {

// Band cell k at depth i holds the distance between the key's first i bytes and the query's first
// j = i - distance + k bytes, capped at distance + 1 ("too far"). Cells before the table's first
// column stay too far; cells past its last column (the padding) are never below that column's cell
// of the same row and never feed it, so they change neither what is viable nor what is accepted.

LevenshteinStream::LevenshteinStream(const Automaton& automaton, std::string_view query, unsigned distance)
    : automaton_(automaton), length_(query.size()), distance_(std::clamp(distance, 1u, 2u)),
      padded_(std::string(distance_, '\0') + std::string(query) + std::string(2 * distance_, '\0')) {}

LevenshteinStream::Band LevenshteinStream::firstBand() const {
    Band band;
    band.fill(static_cast<std::uint8_t>(distance_ + 1));
    for (unsigned k = distance_; k <= 2 * distance_ && k - distance_ <= length_; ++k) {
        band[k] = static_cast<std::uint8_t>(k - distance_);
    }
    return band;
}

bool LevenshteinStream::advance(const Band& from, std::size_t depth, unsigned char label, Band& to) const {
    if (depth + 1 > length_ + distance_) {
        return false; // every cell past the query's end
    }
    // query[k]: the query byte cell k's diagonal compares
    const char* query = padded_.data() + depth;
    return distance_ == 1 ? advanceWithin<1>(from, query, label, to)
                          : advanceWithin<2>(from, query, label, to);
}

// The distance is a constant here: the band's bounds are known when compiling, which saves a tenth of a
// search.
template <unsigned Distance>
bool LevenshteinStream::advanceWithin(const Band& from, const char* query, unsigned char label, Band& to) {
    constexpr unsigned far = Distance + 1;
    unsigned left = far;
    bool viable = false;
    for (unsigned k = 0; k <= 2 * Distance; ++k) {
        // By value, not through std::min's references, which keep the cells out of registers.
        const unsigned keyExtra = from[k + 1] + 1u;
        const unsigned replace = from[k] + (static_cast<unsigned char>(query[k]) != label ? 1u : 0u);
        unsigned cell = keyExtra < left + 1 ? keyExtra : left + 1;
        cell = replace < cell ? replace : cell;
        cell = far < cell ? far : cell;
        to[k] = static_cast<std::uint8_t>(cell);
        left = cell;
        viable = viable || cell <= Distance;
    }
    to[2 * Distance + 1] = static_cast<std::uint8_t>(far);
    return viable;
}

bool LevenshteinStream::accepts(const Band& band, std::size_t depth) const {
    auto k = static_cast<std::ptrdiff_t>(length_ + distance_) - static_cast<std::ptrdiff_t>(depth);
    return k >= 0 && k <= static_cast<std::ptrdiff_t>(2 * distance_) && band[k] <= distance_;
}

LevenshteinStream::Frame LevenshteinStream::frame(const Node& node, const Band& band,
                                                  std::size_t depth) const {
    return distance_ == 1 ? frameWithin<1>(node, band, depth) : frameWithin<2>(node, band, depth);
}

template <unsigned Distance>
LevenshteinStream::Frame LevenshteinStream::frameWithin(const Node& node, const Band& band,
                                                        std::size_t depth) const {
    Frame frame{node, 0, node.deltas, band, false, 0, 0, {}};
    if (*std::min_element(band.begin(), band.begin() + 2 * Distance + 1) != Distance) {
        return frame;
    }
    frame.filtered = true;
    for (unsigned k = 0; k <= 2 * Distance; ++k) {
        if (band[k] != Distance) {
            continue;
        }
        const auto label = static_cast<unsigned char>(padded_[depth + k]);
        const void* hit = label != 0 ? std::memchr(node.labels, label, node.count) : nullptr;
        if (hit == nullptr) {
            continue; // past the query's end, or no such transition
        }
        const auto index = static_cast<unsigned char>(static_cast<const unsigned char*>(hit) - node.labels);
        auto* wanted = frame.wanted.begin();
        auto* end = wanted + frame.wantedCount;
        if (std::find(wanted, end, index) != end) {
            continue;
        }
        // Kept ascending, so that keys come out in byte order.
        auto* at = std::upper_bound(wanted, end, index);
        std::copy_backward(at, end, end + 1);
        *at = index;
        ++frame.wantedCount;
    }
    return frame;
}

unsigned LevenshteinStream::take(Frame& frame) const {
    unsigned index = frame.next;
    if (frame.filtered) {
        index = frame.wanted[frame.wantedAt++];
        automaton_.skip(frame.node, frame.next, index, frame.cursor);
    }
    frame.next = index + 1;
    return index;
}

std::optional<std::string_view> LevenshteinStream::next() {
    if (!started_) {
        started_ = true;
        auto root = automaton_.root();
        if (!root) {
            return std::nullopt;
        }
        stack_.push_back(frame(*root, firstBand(), 0));
        if (root->final && accepts(stack_.back().band, 0)) {
            return std::string_view(key_);
        }
    }
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.exhausted()) {
            stack_.pop_back();
            if (!key_.empty()) {
                key_.pop_back();
            }
            continue;
        }
        const unsigned index = take(top);
        const unsigned char label = top.node.labels[index];
        auto target = automaton_.target(top.node, index, top.cursor);
        Band band;
        if (!target || !advance(top.band, key_.size(), label, band)) {
            continue;
        }
        auto child = automaton_.node(*target);
        if (!child) {
            continue;
        }
        Frame below = frame(*child, band, key_.size() + 1);
        const bool accepted = child->final && accepts(band, key_.size() + 1);
        if (below.exhausted() && !accepted) {
            continue; // nothing here, nothing below
        }
        stack_.push_back(below);
        key_.push_back(static_cast<char>(label));
        if (accepted) {
            return std::string_view(key_);
        }
    }
    return std::nullopt;
}

} // namespace marlet::fst
