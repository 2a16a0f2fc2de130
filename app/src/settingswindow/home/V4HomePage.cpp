#include "settingswindow/home/V4HomePage.hpp"

#include "common/V4Text.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4PageFrame.hpp"

namespace marlet {

ui::View V4HomePage::body() const {
    return ui::View(V4PageFrame{V4Text("Home").resolvedString(), p, v4->compact, ui::VStack({})})
        .accessibilityIdentifier("settings-home-page");
}

} // namespace marlet
