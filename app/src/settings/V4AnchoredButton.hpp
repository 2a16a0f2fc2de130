#pragma once

#include "platform/ui/Button.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"

#include <functional>

namespace marlet {

namespace ui = platform::ui;

// A button that knows where it sits in the settings window: it keeps its frame in the window's
// coordinate space "v4win" and hands it to its action, so that a card can open beside it. Until it
// has been laid out the frame is the zero rectangle.
struct V4AnchoredButton {
    static constexpr const char* windowSpace = "v4win";

    V4State* v4 = nullptr;
    std::function<void(const ui::Rect&)> action;
    ui::View label;
    ui::ButtonStyle style;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
