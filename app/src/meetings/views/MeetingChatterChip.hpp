#pragma once

#include "design/Water.hpp"
#include "platform/ui/TextStyle.hpp"

#include <memory>
#include <string>
#include <string_view>

// A short reply folded into the line before it, drawn as a small capsule with the speaker's short
// name in their colour and the reply muted. The images are kept for the process, since the rail
// rebuilds its text on every draw. Main thread.
namespace marlet::MeetingChatterChip {

inline constexpr double height = 15;
inline constexpr double padding = 6;
// How far under the baseline a chip sits in the line it ends.
inline constexpr double lowered = 3.5;
// Past this many images the cache is emptied before the next one is stored.
inline constexpr std::size_t cacheLimit = 2000;

// A first name of a person's name; a numbered voice label stays whole.
std::string shortName(std::string_view name);
std::shared_ptr<const platform::ui::InlineImage> image(const std::string& name, const std::string& text,
                                                       const platform::ui::Color& color, const Water& w);

} // namespace marlet::MeetingChatterChip
