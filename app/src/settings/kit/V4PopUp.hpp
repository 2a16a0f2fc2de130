#pragma once

#include "platform/ui/View.hpp"

#include <functional>
#include <string>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The platform pop-up button lying invisibly over a select: it opens the menu of `titles` with a
// check mark at `selected` (none at -1) and reports the index chosen (-1 when nothing is). It keeps
// its own items and selection, brought in step on every rebuild.
struct V4PopUp {
    std::vector<std::string> titles;
    int selected = 0;
    std::function<void(int)> pick;

    ui::View body() const;
};

} // namespace marlet
