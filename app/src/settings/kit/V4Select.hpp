#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/kit/V4PopUp.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// A select with a fixed width is at most this wide; one without keeps at least this much of its
// title's width (all of a shorter one) when its row is narrow.
inline constexpr double v4SelectWidthCap = 240;

// The select field's look around its shown title, with the pop-up laid over it: the fixed width up to
// the cap, or the title's width within what its row offers.
ui::View v4SelectField(const InterfaceText& title, std::optional<double> fixedWidth, const V4Palette& p,
                       V4PopUp popUp);

// A field that shows the current choice and opens the platform menu of all choices; the caller
// changes the value on `pick`, also when the current choice is picked again. A value that matches no
// choice shows none, and stays until a choice is picked.
template <class Value> struct V4Select {
    std::vector<std::pair<Value, InterfaceText>> options;
    Value value;
    V4Palette p;
    std::optional<double> fixedWidth;
    std::function<void(const Value&)> pick;

    ui::View body() const {
        int current = -1;
        for (std::size_t i = 0; i < options.size() && current < 0; ++i) {
            if (options[i].first == value) {
                current = static_cast<int>(i);
            }
        }
        std::vector<std::string> titles;
        for (const auto& option : options) {
            titles.push_back(option.second.resolved());
        }
        const InterfaceText shown =
            current >= 0 ? options[static_cast<std::size_t>(current)].second : InterfaceText();
        auto onIndex = [options = options, pick = pick](int index) {
            if (index >= 0 && index < static_cast<int>(options.size())) {
                pick(options[static_cast<std::size_t>(index)].first);
            }
        };
        return v4SelectField(shown, fixedWidth, p, V4PopUp{titles, current, onIndex});
    }
};

} // namespace marlet
