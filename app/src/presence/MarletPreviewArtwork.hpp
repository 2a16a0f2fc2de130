#pragma once

#include "platform/ui/Bitmap.hpp"
#include "presence/PresenceStyle.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The pictures of the presence choices that ship in the bundle's "onboarding" folder, 2 pixels a point.
namespace marlet::MarletPreviewArtwork {

inline constexpr std::string_view folder = "onboarding";
inline constexpr double pixelsPerPoint = 2;

// The bundle's "onboarding/<name>.png", the same picture while one is held; none when it is
// missing or cannot be read.
std::shared_ptr<const platform::ui::Bitmap> image(std::string_view name);

// The pictures of every drop placement in both designs, as the screen preview shows them (on a light
// desktop), decoded off the main thread: what a choice of placement or design shows next is read by
// the time it is asked for.
void readAheadPresenceImages();

// The picture of a drop style in a design and appearance; none for the bar icon, whose picture is
// the icon itself. The water pictures serve both appearances.
std::optional<std::string> presenceImageName(bool water, PresenceStyle placement, bool dark);

// The status icon in colour, as the shell draws it; the shell registers it, since the icon is its own.
using BarIconMaker = std::function<std::shared_ptr<const platform::ui::Bitmap>()>;
void setBarIconMaker(BarIconMaker maker);
// None until the shell registered its maker.
std::shared_ptr<const platform::ui::Bitmap> barIcon();

} // namespace marlet::MarletPreviewArtwork
