#pragma once

#include "layout/LayoutSwitcher.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Whether a field shows the typed word in the other layout, which then decides over the keys.
namespace LayoutScreenTruth {

// "ru" when the text holds a Russian letter and no Latin one, "en" the other way round; none when it
// holds both or neither. Other characters do not count.
std::optional<std::string> script(std::string_view word);
// The buffer and the word shown in its place differ, each has a script, and the buffer converted
// key by key gives the shown word: the verdict (stream, screen).
std::optional<LayoutSwitcher::ScreenTruthVerdict> verdict(std::string_view buffer, std::string_view shown,
                                                          bool rule);

} // namespace LayoutScreenTruth
} // namespace marlet
