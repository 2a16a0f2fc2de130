#include "keyexit/CharacterDistance.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace marlet::CharacterDistance {
namespace {

constexpr std::size_t wordBits = 64;
// Distances up to this are found by following diagonals; larger ones fill the table.
constexpr std::ptrdiff_t smallDistanceLimit = 64;

// Both sequences as numbers, equal characters equal numbers (from 1), so that the searches below
// compare integers.
struct Symbols {
    std::vector<std::uint32_t> a;
    std::vector<std::uint32_t> b;
    std::size_t count = 0;
};

Symbols symbolsOf(std::span<const std::string> a, std::span<const std::string> b) {
    Symbols symbols;
    // Most characters are one byte; only the others are looked up by their text.
    std::array<std::uint32_t, 128> ascii{};
    std::unordered_map<std::string_view, std::uint32_t> others;
    std::uint32_t count = 1;
    const auto number = [&](std::span<const std::string> text, std::vector<std::uint32_t>& out) {
        out.reserve(text.size());
        for (const std::string& character : text) {
            if (character.size() == 1 && static_cast<unsigned char>(character[0]) < ascii.size()) {
                std::uint32_t& slot = ascii[static_cast<unsigned char>(character[0])];
                if (slot == 0) {
                    slot = count++;
                }
                out.push_back(slot);
            } else {
                const auto [it, added] = others.try_emplace(character, count);
                count += added ? 1 : 0;
                out.push_back(it->second);
            }
        }
    };
    number(a, symbols.a);
    number(b, symbols.b);
    symbols.count = count;
    return symbols;
}

// The pattern as bit masks: for each symbol, one word per block of 64 rows with a bit where the
// pattern holds it.
struct Masks {
    std::size_t blocks = 0;
    std::vector<std::uint64_t> bottomBit; // per block, the bit of its last row
    std::vector<std::uint64_t> table;     // blocks words per symbol
};

Masks masksOf(const std::vector<std::uint32_t>& pattern, std::size_t symbols) {
    Masks masks;
    masks.blocks = (pattern.size() + wordBits - 1) / wordBits;
    masks.bottomBit.assign(masks.blocks, std::uint64_t{1} << (wordBits - 1));
    masks.bottomBit.back() = std::uint64_t{1} << ((pattern.size() - 1) % wordBits);
    masks.table.assign(symbols * masks.blocks, 0);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        masks.table[pattern[i] * masks.blocks + i / wordBits] |= std::uint64_t{1} << (i % wordBits);
    }
    return masks;
}

// One block of one column (Myers, with Hyyrö's carries between blocks): the vertical differences
// `plus` and `minus` of the block move one column on; the horizontal difference entering at the top
// of the block is `carry`, the one leaving at its bottom row is answered (-1, 0 or +1).
inline int advanceBlock(std::uint64_t match, std::uint64_t& plus, std::uint64_t& minus, int carry,
                        std::uint64_t bottom) {
    // Branch-free: the carry changes from column to column unpredictably.
    const auto down = static_cast<std::uint64_t>(carry < 0);
    const auto up = static_cast<std::uint64_t>(carry > 0);
    const std::uint64_t xv = match | minus;
    const std::uint64_t eq = match | down;
    const std::uint64_t xh = (((eq & plus) + plus) ^ plus) | eq;
    std::uint64_t ph = minus | ~(xh | plus);
    std::uint64_t mh = plus & xh;
    const int out = static_cast<int>((ph & bottom) != 0) - static_cast<int>((mh & bottom) != 0);
    ph = (ph << 1) | up;
    mh = (mh << 1) | down;
    plus = mh | ~(xv | ph);
    minus = ph & xv;
    return out;
}

// One column alone, block after block; answers the change of its bottom row.
int advanceColumn(const Masks& masks, std::uint32_t symbol, int top, std::uint64_t* plus,
                  std::uint64_t* minus) {
    const std::uint64_t* match = masks.table.data() + symbol * masks.blocks;
    const std::uint64_t* bottom = masks.bottomBit.data();
    int carry = top;
    for (std::size_t block = 0; block < masks.blocks; ++block) {
        carry = advanceBlock(match[block], plus[block], minus[block], carry, bottom[block]);
    }
    return carry;
}

// The bottom row of the table along the text: the distance of the whole pattern against the text
// (`anywhere` false), or the least over all columns with a free start on every column (true).
std::int64_t scan(const std::vector<std::uint32_t>& pattern, const std::vector<std::uint32_t>& text,
                  std::size_t symbols, bool anywhere) {
    const Masks masks = masksOf(pattern, symbols);
    std::vector<std::uint64_t> plus(masks.blocks, ~std::uint64_t{0});
    std::vector<std::uint64_t> minus(masks.blocks, 0);
    const int top = anywhere ? 0 : 1;
    auto score = static_cast<std::int64_t>(pattern.size());
    std::int64_t best = score;
    for (const std::uint32_t symbol : text) {
        score += advanceColumn(masks, symbol, top, plus.data(), minus.data());
        best = std::min(best, score);
        if (anywhere && best == 0) {
            return 0;
        }
    }
    return anywhere ? best : score;
}

// The distance when it is at most `limit`, else none, by diagonal transition (Ukkonen, Landau and
// Vishkin): for each cost d, how far along each diagonal j - i the table stays at d, sliding over
// equal characters. Each diagonal only ever moves forward, so the work is at most (2·limit + 1)
// times the length: a text with a few slips is measured without filling the table.
std::optional<std::int64_t> smallDistance(const std::vector<std::uint32_t>& a,
                                          const std::vector<std::uint32_t>& b, std::ptrdiff_t limit) {
    const auto n = static_cast<std::ptrdiff_t>(a.size());
    const auto m = static_cast<std::ptrdiff_t>(b.size());
    const std::ptrdiff_t goal = m - n;
    if (goal > limit || -goal > limit) {
        return std::nullopt;
    }
    constexpr std::ptrdiff_t unreached = std::numeric_limits<std::ptrdiff_t>::min() / 2;
    const std::ptrdiff_t middle = limit + 1; // the index of diagonal 0
    std::vector<std::ptrdiff_t> reach(static_cast<std::size_t>(2 * limit + 3), unreached);
    std::vector<std::ptrdiff_t> next = reach;
    const auto at = [middle](std::vector<std::ptrdiff_t>& row, std::ptrdiff_t k) -> std::ptrdiff_t& {
        return row[static_cast<std::size_t>(k + middle)];
    };
    const auto slide = [&](std::ptrdiff_t i, std::ptrdiff_t k) {
        while (i < n && i + k < m && a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(i + k)]) {
            ++i;
        }
        return i;
    };
    at(reach, 0) = slide(0, 0);
    for (std::ptrdiff_t d = 0;; ++d) {
        if (at(reach, goal) >= n) {
            return d;
        }
        if (d == limit) {
            return std::nullopt;
        }
        for (std::ptrdiff_t k = -d - 1; k <= d + 1; ++k) {
            // A substitution keeps the diagonal, an extra character of b comes from the one below,
            // a lost character of a from the one above; a move past an end stops at it (neighbouring
            // cells differ by at most one, so the cell there costs no more).
            std::ptrdiff_t i = std::max({at(reach, k) + 1, at(reach, k - 1), at(reach, k + 1) + 1});
            i = std::min({i, n, m - k});
            at(next, k) = i < 0 || i + k < 0 ? unreached : slide(i, k);
        }
        std::swap(reach, next);
    }
}

} // namespace

std::int64_t levenshtein(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // A common beginning and end never change the distance, and the table shrinks to the middles.
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(a.size(), b.size());
    while (prefix < shorter && a[prefix] == b[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (prefix + suffix < shorter && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    const auto middle = [&](const std::vector<std::string>& all) {
        return std::span<const std::string>(all).subspan(prefix, all.size() - prefix - suffix);
    };
    const auto x = middle(a);
    const auto y = middle(b);
    if (x.empty() || y.empty()) {
        return static_cast<std::int64_t>(x.size() + y.size());
    }
    const Symbols symbols = symbolsOf(x, y);
    if (const auto small = smallDistance(symbols.a, symbols.b, smallDistanceLimit)) {
        return *small;
    }
    return scan(symbols.a, symbols.b, symbols.count, false);
}

std::int64_t bestSubstring(const std::vector<std::string>& pattern, const std::vector<std::string>& text) {
    if (pattern.empty()) {
        return 0;
    }
    const Symbols symbols = symbolsOf(pattern, text);
    return scan(symbols.a, symbols.b, symbols.count, true);
}

} // namespace marlet::CharacterDistance
