#pragma once

#include "platform/foundation/Text.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace marlet {

// Finds whole-word occurrences of many names at once, as an alternation of the names longest first
// between "not a letter, digit or underscore" look-arounds would, from left to right without
// overlap; names are compared exactly. An index by first unit stands in for a pattern of hundreds of
// alternatives, which a regular-expression engine tries one by one at every position.
class FeedbackNameFinder {
public:
    explicit FeedbackNameFinder(const std::vector<std::string>& names);

    std::vector<platform::Utf16Range> find(std::u16string_view text) const;

private:
    std::unordered_map<char16_t, std::vector<std::u16string>> byFirstUnit_; // longest first
};

} // namespace marlet
