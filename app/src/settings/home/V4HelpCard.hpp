#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4Help.hpp"
#include "stats/V4StatsModel.hpp"

#include <functional>

namespace marlet {

// Least body: the card's texts, its figures from the model and its placement beside the anchor within
// the window are missing; it only marks the anchor's corner, where the card goes.
// The help card of a topic, opened by a help button: placed next to the button's frame `anchor` in the
// window's coordinate space "v4win", within a window of size `window`; `close` dismisses it.
struct V4HelpCard {
    V4Help kind = V4Help::howcount;
    ui::Rect anchor;
    ui::Size window;
    V4StatsModel model;
    V4Palette p;
    std::function<void()> close;

    ui::View body() const;
};

} // namespace marlet
