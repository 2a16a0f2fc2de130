#include "wordforms/LevenshteinStream.hpp"

#include <algorithm>

namespace marlet::fst {

// Band cell k at depth i holds the distance between the key's first i bytes and the query's first
// j = i - distance + k bytes; cells off the table hold distance + 1, which means "too far".

LevenshteinStream::LevenshteinStream(const Automaton& automaton, std::string_view query, unsigned distance)
    : automaton_(automaton), query_(query), distance_(std::clamp(distance, 1u, 2u)) {}

LevenshteinStream::Band LevenshteinStream::firstBand() const {
    Band band;
    band.fill(static_cast<std::uint8_t>(distance_ + 1));
    for (unsigned k = distance_; k <= 2 * distance_; ++k) {
        std::size_t j = k - distance_;
        if (j <= query_.size()) {
            band[k] = static_cast<std::uint8_t>(j);
        }
    }
    return band;
}

bool LevenshteinStream::advance(const Band& from, std::size_t depth, unsigned char label, Band& to) const {
    const unsigned far = distance_ + 1;
    const unsigned last = 2 * distance_;
    bool viable = false;
    for (unsigned k = 0; k <= last; ++k) {
        auto j = static_cast<std::ptrdiff_t>(depth + 1 + k) - static_cast<std::ptrdiff_t>(distance_);
        unsigned best = far;
        if (j >= 0 && j <= static_cast<std::ptrdiff_t>(query_.size())) {
            if (k < last) { // the key's byte is extra
                best = std::min(best, from[k + 1] + 1u);
            }
            if (j >= 1) {
                if (k >= 1) { // the query's byte is missing from the key
                    best = std::min(best, to[k - 1] + 1u);
                }
                unsigned replace = static_cast<unsigned char>(query_[j - 1]) == label ? 0 : 1;
                best = std::min(best, from[k] + replace);
            }
        }
        to[k] = static_cast<std::uint8_t>(std::min(best, far));
        viable = viable || to[k] <= distance_;
    }
    return viable;
}

bool LevenshteinStream::accepts(const Band& band, std::size_t depth) const {
    auto k = static_cast<std::ptrdiff_t>(query_.size() + distance_) - static_cast<std::ptrdiff_t>(depth);
    return k >= 0 && k <= static_cast<std::ptrdiff_t>(2 * distance_) && band[k] <= distance_;
}

std::optional<std::string_view> LevenshteinStream::next() {
    if (!started_) {
        started_ = true;
        auto root = automaton_.root();
        if (!root) {
            return std::nullopt;
        }
        stack_.push_back({*root, 0, root->deltas, firstBand()});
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
        auto target = automaton_.target(top.node, index, top.cursor);
        Band band;
        if (!target || !advance(top.band, key_.size(), label, band)) {
            continue;
        }
        auto child = automaton_.node(*target);
        if (!child) {
            continue;
        }
        stack_.push_back({*child, 0, child->deltas, band});
        key_.push_back(static_cast<char>(label));
        if (child->final && accepts(band, key_.size())) {
            return std::string_view(key_);
        }
    }
    return std::nullopt;
}

} // namespace marlet::fst
