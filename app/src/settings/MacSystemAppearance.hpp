#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Color.hpp"
#include "settings/AppAppearance.hpp"

namespace marlet::MacSystemAppearance {

inline constexpr std::string_view interfaceStyleKey = "AppleInterfaceStyle";

// Whether macOS itself is dark: the view's scheme while the app follows macOS, else the system's
// global interface style, which a forced app appearance hides from the views.
bool isDark(platform::ui::ColorScheme scheme, AppAppearance appearance = Appearance::current(),
            const platform::Defaults& defaults = platform::Defaults::standard());

} // namespace marlet::MacSystemAppearance
