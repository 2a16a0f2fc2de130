#pragma once

#include "platform/foundation/Regex.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What applying a learned replacement needs of its source, made once per source in the life of the
// process: the whole-word pattern (none when the source has no words or does not compile), its first
// word case-folded, the source lower-cased and its length in characters. Shared between threads.
struct LearnedRulePattern {
    std::optional<platform::Regex> pattern;
    // A text whose folding does not hold the first word's folding cannot match the pattern, and a
    // plain search for it costs far less than a run of the engine over the text.
    std::u16string foldedFirstWord;
    std::string lowered;
    std::size_t characters = 0;

    static std::shared_ptr<const LearnedRulePattern> of(std::string_view source);
    // Whether the pattern may match a text, given its `Text::caseFolded` form: false only when it
    // cannot.
    bool mayMatch(std::u16string_view foldedText) const {
        return foldedFirstWord.empty() || foldedText.find(foldedFirstWord) != std::u16string_view::npos;
    }
    // Sources held; the cache starts over past `limit`.
    static std::size_t cachedCount();
    static constexpr std::size_t limit = 4096;
};

} // namespace marlet
