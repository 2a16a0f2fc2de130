#include "wordforms/LevenshteinStream.hpp"

#include <algorithm>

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
    const unsigned far = distance_ + 1;
    const unsigned last = 2 * distance_;
    const char* query = padded_.data() + depth; // query[k]: the query byte cell k's diagonal compares
    unsigned left = far;
    bool viable = false;
    for (unsigned k = 0; k <= last; ++k) {
        unsigned keyExtra = from[k + 1] + 1u;
        unsigned replace = from[k] + (static_cast<unsigned char>(query[k]) != label ? 1u : 0u);
        unsigned cell = std::min({keyExtra, left + 1, replace, far});
        to[k] = static_cast<std::uint8_t>(cell);
        left = cell;
        viable = viable || cell <= distance_;
    }
    to[last + 1] = static_cast<std::uint8_t>(far);
    return viable;
}

bool LevenshteinStream::accepts(const Band& band, std::size_t depth) const {
    auto k = static_cast<std::ptrdiff_t>(length_ + distance_) - static_cast<std::ptrdiff_t>(depth);
    return k >= 0 && k <= static_cast<std::ptrdiff_t>(2 * distance_) && band[k] <= distance_;
}

LevenshteinStream::Frame LevenshteinStream::frame(const Node& node, const Band& band,
                                                  std::size_t depth) const {
    Frame frame{node, 0, node.deltas, band, false, 0, {}};
    const unsigned last = 2 * distance_;
    if (*std::min_element(band.begin(), band.begin() + last + 1) == distance_) {
        frame.filtered = true;
        for (unsigned k = 0; k <= last; ++k) {
            if (band[k] == distance_) {
                frame.wanted[frame.wantedCount++] = static_cast<unsigned char>(padded_[depth + k]);
            }
        }
    }
    return frame;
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
        if (top.next >= top.node.count) {
            stack_.pop_back();
            if (!key_.empty()) {
                key_.pop_back();
            }
            continue;
        }
        unsigned index = top.next++;
        unsigned char label = top.node.labels[index];
        auto wanted = top.wanted.begin();
        if (top.filtered && std::find(wanted, wanted + top.wantedCount, label) == wanted + top.wantedCount) {
            automaton_.skip(top.node, index, top.cursor);
            continue;
        }
        auto target = automaton_.target(top.node, index, top.cursor);
        Band band;
        if (!target || !advance(top.band, key_.size(), label, band)) {
            continue;
        }
        auto child = automaton_.node(*target);
        if (!child) {
            continue;
        }
        stack_.push_back(frame(*child, band, key_.size() + 1));
        key_.push_back(static_cast<char>(label));
        if (child->final && accepts(band, key_.size())) {
            return std::string_view(key_);
        }
    }
    return std::nullopt;
}

} // namespace marlet::fst
