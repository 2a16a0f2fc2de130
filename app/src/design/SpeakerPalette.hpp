#pragma once

#include "platform/ui/Color.hpp"

#include <optional>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// The colours that tell the voices of a meeting transcript apart: three tables of eight colours per
// scheme, one chosen for the process by "meetingSpeakerPalette" ("lab", "even", "soft"; `even`
// otherwise), read once.
enum class SpeakerPalette { lab, even, soft };

namespace SpeakerPalettes {

inline constexpr std::string_view key = "meetingSpeakerPalette";
inline constexpr int colorCount = 8;

std::string_view rawValue(SpeakerPalette palette);
std::optional<SpeakerPalette> parse(std::string_view raw);
SpeakerPalette current();
// The colour of a speaker index in the current palette; every index, negative ones too, falls on a
// slot.
ui::Color color(long long speaker, bool dark);
ui::Color color(SpeakerPalette palette, long long speaker, bool dark);

} // namespace SpeakerPalettes
} // namespace marlet
