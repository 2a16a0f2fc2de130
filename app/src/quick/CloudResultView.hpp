#pragma once

#include "platform/ui/Environment.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

struct CloudResultState;

// The cloud result card: header with title, status line, spinner and close; the text area; the
// warning and edited rows; the action buttons. It decides nothing: its buttons call the window's
// actions through invisible native buttons laid over looks that take no clicks.
struct CloudResultView {
    CloudResultState* st;
    ui::ColorScheme scheme;
    std::function<void()> primary;
    std::function<void()> copy;
    std::function<void()> cancel;
    std::function<void()> revert;
    std::function<void()> settings;

    ui::View body() const;
};

} // namespace marlet
