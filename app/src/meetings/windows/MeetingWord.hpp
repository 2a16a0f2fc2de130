#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// A recognised word in channel seconds; `prob` is -1 when the recogniser gave none.
struct MeetingWord {
    std::string text;
    double start = 0;
    double end = 0;
    double prob = -1;

    // The comparison key: lower-cased, ё as е, only letters, marks and digits. Pure punctuation has
    // the empty key, so two such words match.
    std::string normalized() const;
    bool operator==(const MeetingWord&) const = default;
};

// The element at `index`, or none outside the list.
template <class T> std::optional<T> element(const std::vector<T>& list, std::size_t index) {
    return index < list.size() ? std::optional<T>(list[index]) : std::nullopt;
}

} // namespace marlet
