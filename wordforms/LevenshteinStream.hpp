#pragma once

#include "wordforms/Automaton.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::fst {

// The keys of an automaton within edit distance 1 or 2 of a query (insert, delete or replace one
// byte per edit), produced lazily in ascending byte order; the caller stops whenever it likes.
// A depth-first walk carries one band of the edit-distance table per level (only cells within
// `distance` of the diagonal can stay under the limit), so a step costs the same for any query
// length and nothing is built up front.
class LevenshteinStream {
public:
    LevenshteinStream(const Automaton& automaton, std::string_view query, unsigned distance);

    // The next key; the view lasts until the next call.
    std::optional<std::string_view> next();

private:
    static constexpr unsigned bandWidth = 5;              // 2 * the largest distance + 1
    using Band = std::array<std::uint8_t, bandWidth + 1>; // one cell past the band, always too far
    struct Frame {
        Node node;
        unsigned next;
        const unsigned char* cursor; // the next transition's delta
        Band band;
        // When no cell is below the distance, only a label that matches the query where a cell
        // is at the distance keeps a child within it: the transitions with such labels, ascending,
        // are the only ones taken, and the others are passed over without computing a band.
        bool filtered;
        unsigned wantedCount;
        unsigned wantedAt;
        std::array<unsigned char, bandWidth> wanted;

        // Neither a transition to take nor, for a filtered frame, a wanted one.
        bool exhausted() const { return filtered ? wantedAt == wantedCount : next >= node.count; }
    };

    Frame frame(const Node& node, const Band& band, std::size_t depth) const;
    template <unsigned Distance>
    Frame frameWithin(const Node& node, const Band& band, std::size_t depth) const;
    // The next transition of the frame to take, its delta the cursor's next.
    unsigned take(Frame& frame) const;

    Band firstBand() const;
    // The band one level deeper after `label`; false when no cell is within the distance.
    bool advance(const Band& from, std::size_t depth, unsigned char label, Band& to) const;
    template <unsigned Distance>
    static bool advanceWithin(const Band& from, const char* query, unsigned char label, Band& to);
    bool accepts(const Band& band, std::size_t depth) const;

    const Automaton& automaton_;
    std::size_t length_; // the query's
    unsigned distance_;
    std::string padded_; // the query between distance NULs and 2 * distance NULs; no label is NUL
    std::vector<Frame> stack_;
    std::string key_;
    bool started_ = false;
};

} // namespace marlet::fst
