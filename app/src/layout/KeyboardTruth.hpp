#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Which layout a key was really typed on, from the system's own keyboard layouts: the one candidate
// language whose layout gives exactly the text that arrived for the key at the Shift and Option
// level of its flags, and what a key gives in a language. Layouts are read once per source: the
// built-in pair's on first use, a language pack's under a lock on its first lookup. Any thread.
namespace KeyboardTruth {

// "ru", then "en".
const std::vector<std::string>& defaultCandidates();
// None for an empty text, and when no candidate or more than one gives it.
std::optional<std::string> language(std::uint16_t keyCode, std::uint64_t flags, std::string_view typed,
                                    const std::vector<std::string>& candidates);
std::optional<std::string> character(std::uint16_t keyCode, std::uint64_t flags, std::string_view language);

} // namespace KeyboardTruth
} // namespace marlet
