#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marlet::PolishUnderline {

// How many insertions and deletions take each cell (i, j) of the person's text `before` against the
// corrected `after` to the end of both: the length of both suffixes less twice their longest common
// subsequence, so comparing two cells' distances compares the subsequence table's counts. Found from
// the end, one distance at a time, as the furthest cell toward the start each diagonal reaches (the
// greedy search of insertion-deletion distance run backwards), in time and memory that grow with the
// texts' length times the size of their difference rather than with the product of their lengths.
// Every `every`-th distance's reaches are kept; the others are worked out again a block at a time
// when asked for, so asking for falling distances costs one more pass.
class EndDistances {
public:
    EndDistances(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after);

    // The distance of the start (0, 0).
    std::size_t total() const { return total_; }
    // Whether cell (i, j) lies at most `distance` from the end; `distance` at most the total.
    bool within(std::size_t i, std::size_t j, std::int64_t distance);

private:
    // The smallest i each diagonal reaches at one distance d, for the diagonals end - d, end - d + 2,
    // ..., end + d (a diagonal holds the cells of one i - j); `unreached` where none does.
    using Reaches = std::vector<std::uint32_t>;
    static constexpr std::uint32_t unreached = UINT32_MAX;

    Reaches first() const;
    Reaches following(const Reaches& previous, std::int64_t distance) const;
    // The start is on diagonal 0.
    bool reachesStart(const Reaches& reaches, std::int64_t distance) const;
    const Reaches& reachesAt(std::int64_t distance);
    // Slides back from (i, j) over equal characters.
    std::uint32_t slid(std::size_t i, std::size_t j) const;

    const std::vector<std::uint32_t>& before_;
    const std::vector<std::uint32_t>& after_;
    std::int64_t end_;
    std::size_t every_;
    std::size_t total_ = 0;
    std::vector<Reaches> kept_;    // distances 0, every, 2 every, ...
    std::int64_t blockStart_ = -1; // the kept distance the block follows
    std::vector<Reaches> block_;   // the distances after it, up to the next kept one
};

} // namespace marlet::PolishUnderline
