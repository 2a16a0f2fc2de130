#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace marlet::testing {

// The home page keeps a hidden measuring copy of every stage beside the one on show, with the same
// identifiers: these reach the one on show.
inline platform::ui::Node* shownNode(platform::ui::HostingWindow& host, std::string_view identifier) {
    host.layoutIfNeeded();
    return platform::ui::findShownByIdentifier(*host.graph().root(), identifier);
}

// A click near the leading edge of the view on show, where a line's first word is.
inline void clickShown(platform::Desktop& desktop, platform::ManualClock& clock,
                       platform::ui::HostingWindow& host, std::string_view identifier) {
    platform::ui::Node* target = shownNode(host, identifier);
    ASSERT_NE(target, nullptr) << identifier << " in\n" << host.dump();
    const platform::Rect f = target->frame();
    desktop.inputEvents().click(host.screenPoint({f.minX() + 8, f.minY() + f.size.height / 2}),
                                platform::MouseButton::left, 1);
    clock.runUntilIdle();
}

} // namespace marlet::testing
