/*
 * Decides whether the text a typed token gives in another language may stand in for it. Both
 * reading functions split the token and its reading into leading edge, core and trailing edge,
 * compare the parts, and then ask readingIsWordShaped, which checks the shape before it asks the
 * word tests in PackDecision. readingOfWord is the stricter one: it wants a gain in letters and no
 * longer edges. readingOfNonWord tolerates some added punctuation and can fall back to converting
 * the core alone.
 */
#include "layout/PackWordTests.hpp"

#include <algorithm>
#include <vector>

namespace marlet::PackWordTests {
namespace {

constexpr std::string_view refusedLeading = "[]{};:,.<>`~\\";
// Comma, full stop and colon are missing here but refused in front, so a token with an ordinary
// comma after it can still be read.
constexpr std::string_view refusedTrailing = "[]{};<>`~\\";
const LayoutText::Set extraLeading{"\"", "'", "("};
const LayoutText::Set extraTrailing{",", ".", ";", ":", "?", "!", "'", "\"", ")"};
const LayoutText::Set quotes{"\"", "«", "»"};

// Splits at hyphens and keeps empty pieces: "a--b" gives "a", "" and "b", and empty text gives one
// empty piece. hasWordShape relies on this to refuse a hyphen at either end or a doubled one.
std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out{std::string()};
    for (const std::string& c : LayoutText::characters(text)) {
        if (c == "-") {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

bool hasAnyOf(std::string_view edge, std::string_view refused) {
    std::vector<std::string> chars = LayoutText::characters(edge);
    return std::ranges::any_of(chars, [&](const std::string& c) {
        // The size test limits the search to single-byte characters, so the first byte of a longer
        // one is never compared.
        return c.size() == 1 && refused.find(c[0]) != std::string_view::npos;
    });
}

// Signs count only inside a piece. With the apostrophe among them, "don't" has the shape and
// "dont'" does not.
bool pieceHasShape(const std::string& piece, const LayoutText::Set& signs) {
    std::vector<std::string> chars = LayoutText::characters(piece);
    if (chars.empty() || !LayoutText::isLetter(chars.front()) || !LayoutText::isLetter(chars.back())) {
        return false;
    }
    return std::ranges::all_of(
        chars, [&](const std::string& c) { return LayoutText::isLetter(c) || signs.contains(c); });
}

} // namespace

// The core runs from the first letter to the last and keeps what stands between: "(don't)," splits
// into "(", "don't" and "),". Joined again, the parts give the word back. Without a letter
// everything lands in the leading edge and the core stays empty.
Edges splitEdges(std::string_view word) {
    std::vector<std::string> chars = LayoutText::characters(word);
    auto first = std::ranges::find_if(chars, [](const std::string& c) { return LayoutText::isLetter(c); });
    Edges edges;
    if (first == chars.end()) {
        for (const std::string& c : chars) {
            edges.leading += c;
        }
        return edges;
    }
    // base() of the reverse iterator points just past the last letter, which makes it the end of
    // the core.
    auto last = std::find_if(chars.rbegin(), chars.rend(), [](const std::string& c) {
                    return LayoutText::isLetter(c);
                }).base();
    for (auto it = chars.begin(); it != chars.end(); ++it) {
        (it < first ? edges.leading : it < last ? edges.core : edges.trailing) += *it;
    }
    return edges;
}

bool hasWordShape(std::string_view text, const LayoutText::Set& signs) {
    std::vector<std::string> parts = pieces(text);
    return std::ranges::all_of(parts, [&](const std::string& piece) { return pieceHasShape(piece, signs); });
}

bool partsAreWords(std::string_view text, std::string_view language, bool strict,
                   const PackDecision& decision) {
    std::vector<std::string> parts = pieces(text);
    std::erase_if(parts, [](const std::string& piece) { return piece.empty(); });
    // all_of is true for an empty list, so text made of hyphens alone would count as words without
    // this.
    if (parts.empty()) {
        return false;
    }
    return std::ranges::all_of(parts, [&](const std::string& piece) {
        // A single character is put to the solo-word test in lower case, and the strict flag plays
        // no part for it.
        if (LayoutText::characterCount(piece) == 1) {
            std::string lower = LayoutText::lowercased(piece);
            return !lower.empty() && decision.soloWord(lower, language);
        }
        return decision.isWord(piece, language, strict);
    });
}

bool readingIsWordShaped(std::string_view core, std::string_view language, bool hasOuterPunctuation,
                         const LayoutText::Set& signs, const PackDecision& decision) {
    if (!hasWordShape(core, signs)) {
        return false;
    }
    // A lone letter beside punctuation is too little evidence, even if it is a word by itself.
    // Callers do not count double quotes and guillemets as punctuation here.
    if (LayoutText::characterCount(core) == 1 && hasOuterPunctuation) {
        return false;
    }
    return partsAreWords(core, language, true, decision);
}

bool edgesHaveNonQuote(std::string_view leading, std::string_view trailing) {
    std::vector<std::string> chars = LayoutText::characters(std::string(leading) + std::string(trailing));
    return std::ranges::any_of(chars, [](const std::string& c) { return !quotes.contains(c); });
}

// Only the extra characters on the side of the core are checked, and the rest are matched by
// count, not by content. For a trailing edge typed as "!" and read as ".!", the one extra is ".",
// which is allowed.
bool edgeGrowthAllowed(std::string_view readingEdge, std::string_view typedEdge, bool leading) {
    std::vector<std::string> reading = LayoutText::characters(readingEdge);
    std::size_t typed = LayoutText::characterCount(typedEdge);
    if (reading.size() <= typed) {
        return true;
    }
    auto begin = leading ? reading.begin() + static_cast<std::ptrdiff_t>(typed) : reading.begin();
    auto end = leading ? reading.end() : reading.end() - static_cast<std::ptrdiff_t>(typed);
    const LayoutText::Set& allowed = leading ? extraLeading : extraTrailing;
    return std::all_of(begin, end, [&](const std::string& c) { return allowed.contains(c); });
}

std::optional<std::string> readingOfWord(std::string_view word, std::string_view from, std::string_view to,
                                         const LayoutText::Set& signs, const PackDecision& decision) {
    Edges typed = splitEdges(word);
    if (hasAnyOf(typed.leading, refusedLeading) || hasAnyOf(typed.trailing, refusedTrailing) ||
        LayoutText::characterCount(word) <= 1) {
        return std::nullopt;
    }
    std::optional<std::string> reading = decision.convert(word, from, to);
    if (!reading) {
        return std::nullopt;
    }
    Edges read = splitEdges(*reading);
    // A reading must turn punctuation into letters or come out shorter. Five characters with a
    // core of four qualify when the reading has a core of five; equal core and equal total length
    // do not.
    bool lettersGained = LayoutText::characterCount(read.core) > LayoutText::characterCount(typed.core) ||
                         LayoutText::characterCount(*reading) < LayoutText::characterCount(word);
    bool edgesGrew = LayoutText::characterCount(read.leading) > LayoutText::characterCount(typed.leading) ||
                     LayoutText::characterCount(read.trailing) > LayoutText::characterCount(typed.trailing);
    if (!lettersGained || edgesGrew) {
        return std::nullopt;
    }
    if (!readingIsWordShaped(read.core, to, edgesHaveNonQuote(read.leading, read.trailing), signs,
                             decision)) {
        return std::nullopt;
    }
    return reading;
}

std::optional<Reading> readingOfNonWord(std::string_view word, std::string_view from, std::string_view to,
                                        const LayoutText::Set& signs, const PackDecision& decision) {
    Edges typed = splitEdges(word);
    if (std::optional<std::string> reading = decision.convert(word, from, to)) {
        Edges read = splitEdges(*reading);
        std::size_t typedCore = LayoutText::characterCount(typed.core);
        // A single typed letter may not grow into a longer core: one letter read as two fails, one
        // read as one goes on.
        bool qualifies = (typedCore > 1 || typedCore >= LayoutText::characterCount(read.core)) &&
                         edgeGrowthAllowed(read.leading, typed.leading, true) &&
                         edgeGrowthAllowed(read.trailing, typed.trailing, false);
        if (qualifies && readingIsWordShaped(read.core, to, edgesHaveNonQuote(read.leading, read.trailing),
                                             signs, decision)) {
            return Reading{*reading, true};
        }
    }
    // Second try: only the core is converted and the typed edges are put back unchanged, so the
    // punctuation test looks at the typed edges and not at the read ones.
    std::optional<std::string> coreReading = decision.convert(typed.core, from, to);
    if (coreReading && readingIsWordShaped(*coreReading, to, edgesHaveNonQuote(typed.leading, typed.trailing),
                                           signs, decision)) {
        // The flag is true when the text is the conversion of the entire token, which holds here
        // only if there were no edges.
        return Reading{typed.leading + *coreReading + typed.trailing,
                       typed.leading.empty() && typed.trailing.empty()};
    }
    return std::nullopt;
}

} // namespace marlet::PackWordTests
