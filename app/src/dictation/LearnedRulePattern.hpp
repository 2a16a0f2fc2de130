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
// word alone, the source lower-cased and its length in characters. Shared between threads.
struct LearnedRulePattern {
    std::optional<platform::Regex> pattern;
    // The first word, matched the same way but without the word-boundary look-arounds, which cost
    // the engine a test at every position: a text without it cannot match the whole pattern.
    std::optional<platform::Regex> firstWord;
    std::string lowered;
    std::size_t characters = 0;

    static std::shared_ptr<const LearnedRulePattern> of(std::string_view source);
    // Whether the pattern may match the text: false only when it cannot.
    bool mayMatch(std::u16string_view text) const { return !firstWord || firstWord->hasMatch(text); }
    // Sources held; the cache starts over past `limit`.
    static std::size_t cachedCount();
    static constexpr std::size_t limit = 4096;
};

} // namespace marlet
