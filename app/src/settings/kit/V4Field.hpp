#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// A small plain text field on a control face, `width` by 24 points; every edit goes to `text`.
struct V4Field {
    InterfaceText placeholder;
    ui::Binding<std::string> text;
    double width = 0;
    V4Palette p;

    ui::View body() const;
};

// A one-line field hosted over the caller's look: it shows `text` (the owner's value wins over what
// is typed only when they differ) and reports each edit and Return; `focused` follows and moves the
// keyboard focus of the field itself.
ui::View v4PlainTextField(ui::Binding<std::string> text, InterfaceText prompt, ui::Color promptColor,
                          ui::Font font, std::optional<ui::Color> ink, std::function<void()> submit = nullptr,
                          std::optional<ui::Binding<bool>> focused = std::nullopt);

} // namespace marlet
