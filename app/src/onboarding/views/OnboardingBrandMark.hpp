#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// The app's small mark beside its name in the tour's header and on the download question: a tile of
// the material's accent, sky and warm colours with a faint ring at its centre.
struct OnboardingBrandMark {
    static constexpr ui::Size size{31, 27};

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
