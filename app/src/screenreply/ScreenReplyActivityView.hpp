#pragma once

#include "platform/ui/View.hpp"

#include <functional>

namespace marlet {

struct ScreenReplyActivityState;

// The activity card: spinner (a still icon when motion is reduced), the title or the phase, the
// seconds once the wait grows past two, and cancel when its holder can cancel.
struct ScreenReplyActivityView {
    ScreenReplyActivityState* state;
    std::function<void()> cancel;
    platform::ui::View body() const;
};

} // namespace marlet
