#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Text.hpp"

#include <string>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// One row of the proofreading example: a small label and the sample text, the "before" row quieter.
struct V4BeforeAfter {
    static constexpr double kerning = 2;
    static constexpr double textSize = 13.5;

    InterfaceText label;
    ui::Text text;
    bool first = false;
    V4Palette p;

    // An "after" row whose bracketed parts are highlighted, brackets left out. Each highlight is spaced
    // out by a little kerning on every one of its characters and held apart from the text before it by
    // the same kerning on that text's last character; one at the very start leans on a zero-width
    // space that carries the highlight's background.
    static V4BeforeAfter markedText(InterfaceText label, const InterfaceText& sample, const V4Palette& p);

    ui::View body() const;
};

} // namespace marlet
