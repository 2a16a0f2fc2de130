/*
 * Builds the home page's example of a word typed in the wrong layout. The target language is
 * picked from the layout pair, the first language that differs from it becomes the layout wrongly
 * active, and the word is converted to what the keys give there. A step that yields nothing usable
 * ends in no example.
 */
#include "settings/home/V4HomeLayoutExample.hpp"

#include "common/StatsLocale.hpp"
#include "common/V4Text.hpp"
#include "layout/LayoutMaps.hpp"
#include "settings/home/V4HomeCopy.hpp"

#include <algorithm>

namespace marlet {

std::string V4HomeLayoutExample::pairLanguage() {
    return pairLanguage(StatsLocale::language(), LayoutMaps::pairLanguages);
}

std::string V4HomeLayoutExample::pairLanguage(std::string_view interfaceLanguage,
                                              std::span<const std::string_view> pair) {
    // A region suffix drops out here: "en-US" is compared as "en".
    const std::string_view prefix = interfaceLanguage.substr(0, 2);
    if (std::ranges::find(pair, prefix) != pair.end()) {
        return std::string(prefix);
    }
    return pair.empty() ? "en" : std::string(pair.front());
}

std::optional<V4HomeLayoutExample> V4HomeLayoutExample::make(bool capitalized) {
    return make(capitalized, LayoutMaps::pairLanguages);
}

std::optional<V4HomeLayoutExample> V4HomeLayoutExample::make(bool capitalized,
                                                             std::span<const std::string_view> pair) {
    std::string word = V4Text("hello").resolved();
    if (capitalized) {
        word = V4HomeCopy::capitalizedFirst(word);
    }
    const std::string to = pairLanguage(StatsLocale::language(), pair);
    // The fallback is the pair's own first language, so this stops an empty pair, for which
    // pairLanguage gives "en".
    if (std::ranges::find(pair, to) == pair.end()) {
        return std::nullopt;
    }
    const auto other = std::ranges::find_if(pair, [&](std::string_view code) { return code != to; });
    if (other == pair.end()) {
        return std::nullopt;
    }
    // Converted from the language meant to the other layout, since the mistyped text is what has
    // to be found.
    std::optional<std::string> typed = LayoutMaps::convert(word, to, *other);
    if (!typed || *typed == word) {
        return std::nullopt;
    }
    return V4HomeLayoutExample{std::move(*typed), std::move(word), std::string(*other), to};
}

} // namespace marlet
