#pragma once

#include "platform/ui/Bitmap.hpp"

#include <cstdint>
#include <memory>

namespace marlet {

// The one picture every mote of the closing transition is drawn from: a soft round core with a short
// tail and a faint halo, faded towards the square's edge, made once per process.
namespace SolarMoteSprite {

inline constexpr int side = 72;

// The shape's alpha at a pixel, rows from the top.
std::uint8_t alphaAt(int column, int row);
// White with the shape in its alpha; null when it could not be made.
std::shared_ptr<const platform::ui::Bitmap> image();
// The shape in the motes' warm colour; null when it could not be made.
std::shared_ptr<const platform::ui::Bitmap> warm();

} // namespace SolarMoteSprite
} // namespace marlet
