#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace marlet {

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

    bool operator==(const LeftoverLatin&) const = default;
};

} // namespace marlet
