#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// An editor of a word list: a chip per word with its remove mark, then a field that adds the word
// typed in it on Return. It changes no list itself: the caller's `remove` and `add` do.
struct V4Chips {
    std::vector<std::pair<std::string, bool>> words; // the word, and whether a dot marks it
    InterfaceText placeholder;                       // what is added
    V4Palette p;
    std::function<void(int)> remove;
    std::function<void(const std::string&)> add;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
