#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

// The exception card's content: its one line on the design kit's water backdrop, in the
// environment's colour scheme.
struct LayoutExceptionCardBody {
    InterfaceText text;

    static constexpr double cornerRadius = 12;
    static constexpr double minimumWidth = 180;

    bool operator==(const LayoutExceptionCardBody&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
