#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlet {

class LayoutSourceWatch;
class LayoutTypingState;
class LayoutWordData;

// A Latin letter left at the end of the previous word when the input source went to English before
// its last key: the letter typed and the Russian letter the same key gives, which a correction
// puts in its place.
struct LeftoverLatin {
    std::string typed;
    std::string shown;

    std::string typedWithSpace() const { return typed + " "; }
    std::string shownWithSpace() const { return shown + " "; }

    // A correction erases the leftover and its space too and types the shown letter and a space
    // first; taking a live flip back (`reverse`) puts the typed letter back instead.
    static std::pair<std::int64_t, std::string> extendCorrection(std::int64_t erase, std::string text,
                                                                 const std::optional<LeftoverLatin>& leftover,
                                                                 bool reverse);

    // The leftover before the word whose conversion goes to `target`: Russian only, never in one of
    // the app's own fields, and only while nothing was written since the text left of the word was
    // kept. `force` forces the rule on or off; `wordTest` replaces the known-word test.
    static std::optional<LeftoverLatin> find(const LayoutTypingState& typing,
                                             const LayoutSourceWatch& sourceWatch,
                                             const LayoutWordData& words, std::string_view target,
                                             std::optional<bool> force = std::nullopt,
                                             const std::function<bool(std::string_view)>& wordTest = nullptr);

    bool operator==(const LeftoverLatin&) const = default;
};

} // namespace marlet
