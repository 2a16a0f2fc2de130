#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;

// One feature the tour tells about.
struct OnboardingFeature {
    std::string id;
    std::string symbol;
    ui::Color tint;
    InterfaceText title;
    // Whether it can be used on this Mac; an unavailable tile is dimmed.
    bool available = true;
    bool operator==(const OnboardingFeature&) const = default;
};

// A feature as a tile: its symbol white on a square of its tint, the title under it in at most two
// lines; read as the title alone.
struct OnboardingFeatureTile {
    static constexpr double unavailableOpacity = 0.55;

    OnboardingFeature feature;
    Water w;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
