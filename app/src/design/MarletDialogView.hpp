#pragma once

#include "design/MarletDialogValues.hpp"
#include "platform/ui/Context.hpp"

#include <functional>
#include <memory>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// One dialog of the kit as the panel shows it: a header with the symbol badge, the title and the close
// mark; the paragraphs and notes, scrolling beyond `bodyHeightLimit`; the progress line; the fields;
// and a footer with the don't-ask-again box, the links at the leading side and the buttons at the
// trailing edge. Every control is a real control over the drawn look. What the person edits goes into
// `values` (which the view never reads back); answers leave through `choose`.
struct MarletDialogView {
    MarletDialogSpecification dialog;
    double width = 380;
    double bodyHeightLimit = 560;
    std::shared_ptr<MarletDialogValues> values;
    std::function<void(const std::string&)> choose;
    std::function<void(bool)> suppressionChanged;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
