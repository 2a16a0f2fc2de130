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
        // is at the distance keeps a child within it; other labels need no band computed.
        bool filtered;
        unsigned wantedCount;
        std::array<unsigned char, bandWidth> wanted;
    };

    Frame frame(const Node& node, const Band& band, std::size_t depth) const;

    Band firstBand() const;
    // The band one level deeper after `label`; false when no cell is within the distance.
    bool advance(const Band& from, std::size_t depth, unsigned char label, Band& to) const;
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
