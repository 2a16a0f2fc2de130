#pragma once

#include "layout/LayoutText.hpp"
#include "layout/PackVerdict.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The word tests and reading builders the pack judgement compares a typed token's readings with.
// Lengths count characters; a letter is a character whose first scalar is one.
namespace PackWordTests {

struct Edges {
    std::string leading; // the longest run of non-letters at the start
    std::string core;    // from the first to the last letter
    std::string trailing;
};
// A token without letters is all leading edge.
Edges splitEdges(std::string_view word);

// Every "-" piece non-empty, beginning and ending with a letter, with no non-letter inside but
// the allowed signs.
bool hasWordShape(std::string_view text, const LayoutText::Set& signs);
// Every non-empty "-" piece is a word: a one-character piece a single-letter word, a longer one
// through `isWord`. No piece at all is false.
bool partsAreWords(std::string_view text, std::string_view language, bool strict,
                   const PackDecision& decision);
// The word shape, not a lone character with punctuation around it, then the strict parts test.
bool readingIsWordShaped(std::string_view core, std::string_view language, bool hasOuterPunctuation,
                         const LayoutText::Set& signs, const PackDecision& decision);
// Some character of the edges other than the quote mark, « and ».
bool edgesHaveNonQuote(std::string_view leading, std::string_view trailing);
// A reading's edge may outgrow the typed one only by quotes, apostrophes and brackets in front
// and by sentence punctuation at the end.
bool edgeGrowthAllowed(std::string_view readingEdge, std::string_view typedEdge, bool leading);

// The reading of a typed word that is a word itself: the whole token converted, where the
// conversion turned punctuation into letters without growing the edges.
std::optional<std::string> readingOfWord(std::string_view word, std::string_view from, std::string_view to,
                                         const LayoutText::Set& signs, const PackDecision& decision);
struct Reading {
    std::string text;
    bool edgesUntouched = false;
};
// The reading of a typed word that is not a word: the whole token, else the core alone between
// the typed edges.
std::optional<Reading> readingOfNonWord(std::string_view word, std::string_view from, std::string_view to,
                                        const LayoutText::Set& signs, const PackDecision& decision);

} // namespace PackWordTests
} // namespace marlet
