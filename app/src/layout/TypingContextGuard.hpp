#pragma once

#include "layout/TypingContextProfile.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The language choices made from the typing-context profiles alone.
namespace TypingContextGuard {

using Profiles = std::map<std::string, TypingContextProfile>;

// The one language whose alphabet holds every letter of the word; of several (or none), the
// preferred one when it is among them.
std::optional<std::string> alphabetLanguage(std::string_view word,
                                            const std::optional<std::string>& preferred,
                                            const Profiles& profiles);
// Frequent words of the profile next to a position: up to two on each side, counted from the
// nearest outward until one is not.
int knownContextCount(std::string_view before, std::string_view after, const TypingContextProfile& profile);
// For a word of two or three letters: the language the surrounding words point to, when it is
// another than the word's own.
std::optional<std::string> shortPairLanguage(std::string_view word, std::string_view language,
                                             std::string_view before, std::string_view after,
                                             const Profiles& profiles, bool neverConvert);

} // namespace TypingContextGuard
} // namespace marlet
