#pragma once

#include "platform/ui/Geometry.hpp"
#include "settings/V4Help.hpp"

#include <optional>

namespace marlet {

// Least body: the window's overlay cards and sheets are not drawn yet; the overlay is only the value
// the window would show.
// The overlay of the settings window: a help card anchored at the control that opened it (in the
// window's content coordinates), the sign-in sheet, the models sheet or the share sheet.
struct V4Overlay {
    enum class Kind { help, signin, models, share };

    Kind kind = Kind::help;
    std::optional<V4Help> topic; // for help
    platform::ui::Rect anchor;   // for help

    static V4Overlay help(V4Help topic, platform::ui::Rect anchor) { return {Kind::help, topic, anchor}; }
    static V4Overlay share() { return {Kind::share, std::nullopt, {}}; }
    bool operator==(const V4Overlay&) const = default;
};

} // namespace marlet
