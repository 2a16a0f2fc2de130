/*
 * Finds what a correction changed by cutting both texts into words and stripping the equal words
 * from the front and then from the back. What remains in the middle is the candidate, which is
 * dropped if it is one-sided, too long or has no unchanged neighbour.
 */
#include "dictation/DictationCorrectionCandidate.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <vector>

namespace marlet {
namespace {

using Words = std::vector<std::string>;

Words tokenize(const platform::Regex& tokens, std::string_view text) {
    Words words;
    for (const auto& match : tokens.matches(text)) {
        words.push_back(match.utf8());
    }
    return words;
}

// Composed and decomposed spellings of a letter count as equal here.
bool sameWord(const std::string& a, const std::string& b) {
    return platform::Text::canonicallyEqual(a, b);
}

// Takes the words from `from` up to but not including `to`.
std::string joined(const Words& words, std::size_t from, std::size_t to) {
    return platform::Text::joined(
        std::ranges::subrange(words.begin() + static_cast<long>(from), words.begin() + static_cast<long>(to)),
        " ");
}

} // namespace

std::optional<DictationCorrectionCandidate>
DictationCorrectionCandidate::derive(const platform::Regex& tokens, std::string_view delivered,
                                     std::string_view corrected) {
    const Words a = tokenize(tokens, delivered);
    const Words b = tokenize(tokens, corrected);
    if (a.empty() || b.empty()) {
        return std::nullopt;
    }
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::size_t p = 0;
    while (p < std::min(n, m) && sameWord(a[p], b[p])) {
        ++p;
    }
    std::size_t s = 0;
    // The bound leaves out the words already matched in front, so none is counted twice. For "a a"
    // against "a", p is 1 and s stays 0.
    while (s < std::min(n - p, m - p) && sameWord(a[n - 1 - s], b[m - 1 - s])) {
        ++s;
    }
    const std::size_t changedA = n - s - p;
    const std::size_t changedB = m - s - p;
    // Two separate edits count as one run with the words between them: "a x b y c" against "a q b
    // r c" gives "x b y" and "q b r", three words each.
    if (changedA == 0 || changedB == 0 || (p == 0 && s == 0) || changedA > maxWords || changedB > maxWords) {
        return std::nullopt;
    }
    DictationCorrectionCandidate candidate{joined(a, p, n - s), joined(b, p, m - s)};
    // The length limits count graphemes, not bytes, so Cyrillic text gets the same room as Latin.
    const std::size_t sourceLength = platform::Text::graphemeCount(candidate.source);
    const std::size_t replacementLength = platform::Text::graphemeCount(candidate.replacement);
    if (sourceLength < minSourceCharacters || replacementLength == 0 || sourceLength > maxCharacters ||
        replacementLength > maxCharacters || candidate.source == candidate.replacement) {
        return std::nullopt;
    }
    return candidate;
}

} // namespace marlet
