#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "tests/support/AppUiTest.hpp"

#include <string_view>
#include <vector>

namespace marlet::testing {

// The kit's views in windows of the app, light and dark; they carry no identifiers of their own, so
// they are found by the kind of view (or hosted control) in the tree.
class V4KitTest : public AppUiTest {
protected:
    V4Palette light = V4Palette::current(platform::ui::ColorScheme::light);
    V4Palette dark = V4Palette::current(platform::ui::ColorScheme::dark);

    static std::vector<platform::ui::Node*> all(platform::ui::HostingWindow& host, std::string_view kind) {
        return platform::ui::findAll(*host.graph().root(), [kind](const platform::ui::Node& n) {
            const platform::ui::Control* control = platform::ui::hostedControl(n);
            return n.blueprint().kind() == kind || (control && control->kind() == kind);
        });
    }
    static std::string hex(platform::ui::Color color) { return color.resolve({}, {}).hex(); }
};

} // namespace marlet::testing
