#pragma once

#include "layout/LayoutGates.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// How layout correction behaves in one application: as usual, only for obvious words, or not at
// all.
enum class LayoutAppMode { normal, obvious, off };

std::string_view rawValue(LayoutAppMode mode);
// Exactly "normal", "obvious" or "off".
std::optional<LayoutAppMode> layoutAppMode(std::string_view rawValue);

namespace LayoutAppModes {

// MARLET_OBVIOUS_FLOOR when its whole text is a number, else 2.0; read once per process.
double obviousFloor();
// `obvious` raises `normal`, `context` and `disagree` to the floor; `absFloor` stays.
BoundaryGates boundaryGates(LayoutAppMode mode, const BoundaryGates& base);
// `obvious` raises every short threshold and the tail to the floor; `minLen` stays.
LiveLadder liveLadder(LayoutAppMode mode, const LiveLadder& base);

} // namespace LayoutAppModes
} // namespace marlet
