#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/kit/V4Icon.hpp"

namespace marlet {

// A line icon in a square of `size` points, stroked with rounded ends in the foreground colour around
// it; `stroke` is the line width in sixteenths of `size`.
struct V4IconView {
    V4Icon icon;
    double size = 13;
    double stroke = 1.6;
    bool flipX = false;

    ui::View body(ui::Context& context) const;
    bool operator==(const V4IconView&) const = default;
};

} // namespace marlet
