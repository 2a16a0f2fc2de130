#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/kit/V4Icon.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// A whole-row button on a settings row: the current value and a chevron at the trailing end, the row
// highlighted while the pointer is over it.
struct V4LinkRow {
    InterfaceText label;
    std::optional<InterfaceText> hint;
    std::optional<InterfaceText> value;
    V4Icon chevron = V4Icon::chev;
    V4Palette p;
    std::function<void()> action;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
