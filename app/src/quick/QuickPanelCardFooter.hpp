#pragma once

#include "common/QuickPanelBuild.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "quick/QuickPanelScreenLayout.hpp"

namespace marlet {

class QuickPanelController;

// The two centred lines that identify a developer build; a click opens the build details.
struct BuildIdentityButton {
    QuickPanelBuildIdentity identity;
    Water w;
    QuickPanelScreenLayout screenLayout;
    QuickPanelController* controller = nullptr;

    static constexpr double minimumScale = 0.68;

    bool operator==(const BuildIdentityButton&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

// The card's last row: settings on the leading side, feedback and quit on the trailing one, and the
// build identity between them in a developer build.
struct QuickPanelCardFooter {
    QuickPanelController* controller = nullptr;
    QuickPanelScreenLayout layout;

    bool operator==(const QuickPanelCardFooter&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
