#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// The tour's own close and minimise buttons in its top-leading corner: the platform's standard
// window buttons, since the window has no title bar, sending their clicks to the closures of the
// latest view value. A kind the platform does not offer is left out.
struct OnboardingWindowControls {
    static constexpr ui::Size size{34, 16};
    static constexpr double closeX = 0;
    static constexpr double minimizeX = 20;
    static constexpr std::string_view closeIdentifier = "onboarding-close";
    static constexpr std::string_view minimizeIdentifier = "onboarding-minimize";

    // The buttons' target, made once for the control: its closures do nothing until the first update.
    struct Coordinator {
        std::function<void()> close = [] {};
        std::function<void()> minimize = [] {};
        void closeClicked() const { close(); }
        void minimizeClicked() const { minimize(); }
    };

    std::function<void()> close;
    std::function<void()> minimize;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
