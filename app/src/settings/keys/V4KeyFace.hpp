#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/keys/V4Key.hpp"

namespace marlet {

// The drawn face of one key at its natural size, 40 points high: a named modifier key is 84 wide with
// its word under the glyph on its side; any other key is as wide as its label, at least 36. It never
// shows a double press: the callers draw two faces.
struct V4KeyFace {
    static constexpr double height = 40;
    static constexpr double modifierWidth = 84;
    static constexpr double minimumWidth = 36;

    V4Key key;
    V4Palette p;

    // The key's rounded face with its gradient, hairline edge and two shadows, as large as offered.
    static ui::View cap(bool dark);

    ui::View body() const;
    bool operator==(const V4KeyFace&) const = default;
};

} // namespace marlet
