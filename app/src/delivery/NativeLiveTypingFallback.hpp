#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The part of a final that live typing has not typed yet when the typed text is no plain prefix of
// it: words compare without case and punctuation, and when the typed words are the final's first
// words the rest starts at the first word not typed. Pure.
namespace NativeLiveTypingFallback {

// A word by its key (lower-cased, punctuation removed) or a line break by itself, and where it
// starts (a byte offset of the text).
struct Unit {
    std::string key;
    std::size_t lower = 0;

    bool operator==(const Unit&) const = default;
};

std::vector<Unit> units(std::string_view text);
bool diverges(const std::vector<Unit>& a, const std::vector<Unit>& b);
bool hasNonLineBreak(std::string_view text);
std::optional<std::string> rest(std::string_view typed, std::string_view final);

} // namespace NativeLiveTypingFallback
} // namespace marlet
