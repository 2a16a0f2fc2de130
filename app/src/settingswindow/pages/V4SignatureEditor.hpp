#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The e-mail signature's editor: it shows `text` and hands every edit on whole.
struct V4SignatureEditor {
    std::string text;
    V4Palette p;
    std::function<void(const std::string&)> edit;

    ui::View body() const;
};

} // namespace marlet
