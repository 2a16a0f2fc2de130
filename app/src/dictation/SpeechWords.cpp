/*
 * Splits transcript text into words and tells filler sounds from real ones. Words are first
 * reduced to lowercase letters and then matched whole against the filler pattern, and the tests on
 * longer text build on that. They differ in how they split, by letter runs or by white space, and
 * so can disagree on the same text.
 */
#include "dictation/SpeechWords.hpp"

#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::SpeechWords {
namespace {

using platform::Text;

// Compiled once, on first use. The result is dereferenced unchecked, so an edit to the pattern
// must keep it valid.
const platform::Regex& filler() {
    static const platform::Regex regex = *platform::Regex::compile(fillerPattern);
    return regex;
}

// The pieces of `text` between code points for which `separates` holds; empty pieces dropped.
template <class Separates> std::vector<std::string> pieces(std::string_view text, Separates separates) {
    std::vector<std::string> found;
    std::u32string piece;
    auto flush = [&] {
        if (!piece.empty()) {
            found.push_back(Text::toUtf8(piece));
            piece.clear();
        }
    };
    for (char32_t codePoint : Text::codePoints(text)) {
        if (separates(codePoint)) {
            flush();
        } else {
            piece.push_back(codePoint);
        }
    }
    // The last piece has no separator after it to flush it.
    flush();
    return found;
}

} // namespace

// Inner punctuation goes too, joining the parts: "Hmm..." becomes "hmm", and "uh-um" becomes
// "uhum", which is no filler.
std::string stripped(std::string_view word) {
    std::u32string letters;
    for (char32_t codePoint : Text::codePoints(Text::lowercased(word))) {
        if (Text::isLetter(codePoint)) {
            letters.push_back(codePoint);
        }
    }
    return Text::toUtf8(letters);
}

bool isFiller(std::string_view word) {
    const std::string letters = stripped(word);
    return !letters.empty() && filler().hasMatch(letters);
}

std::vector<std::string> letterRuns(std::string_view text) {
    return pieces(text, [](char32_t codePoint) { return !Text::isLetter(codePoint); });
}

std::vector<std::string> spaceSeparatedWords(std::string_view text) {
    return pieces(text, [](char32_t codePoint) { return codePoint == U' ' || codePoint == U'\n'; });
}

std::vector<std::string> whitespaceSeparatedWords(std::string_view text) {
    return pieces(text, [](char32_t codePoint) { return Text::isWhitespace(codePoint); });
}

// Splits at punctuation, so "uh-um" is two fillers and passes here, though it fails the hesitation
// test. Text such as "..." has no runs and gives false.
bool isFillerOnly(std::string_view text) {
    const auto runs = letterRuns(text);
    return !runs.empty() && std::ranges::all_of(runs, [](const std::string& run) {
        return stripped(run).empty() || isFiller(run);
    });
}

// Text of punctuation alone, such as "...", passes here, since its words strip to nothing.
bool isHesitationOnly(std::string_view text) {
    const auto words = whitespaceSeparatedWords(text);
    return !words.empty() && !hasRealWord(words);
}

bool hasRealWord(const std::vector<std::string>& words) {
    return std::ranges::any_of(
        words, [](const std::string& word) { return !stripped(word).empty() && !isFiller(word); });
}

} // namespace marlet::SpeechWords
