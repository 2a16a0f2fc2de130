#pragma once

#include "platform/desktop/Screens.hpp"

#include <vector>

namespace marlet {

// Everything of the attached screens that a layout against them depends on, in the order the system
// lists them: a reordering of the same screens is a change.
struct ScreenGeometrySignature {
    std::vector<platform::Screen> screens;

    // The screens now; none gives an empty signature.
    static ScreenGeometrySignature capture();
    bool operator==(const ScreenGeometrySignature&) const = default;
};

} // namespace marlet
