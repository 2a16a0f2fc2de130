#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// One segment of a segmented control: its label on a raised face when selected.
ui::View v4Segment(const InterfaceText& label, bool selected, const V4Palette& p, std::function<void()> pick);
// The segments side by side on the control's rounded well.
ui::View v4SegmentWell(std::vector<ui::View> segments, const V4Palette& p);

// A few labelled choices side by side, the current one raised. A click reports the segment's choice,
// the current one included; the caller changes the value.
template <class Value> struct V4Seg {
    std::vector<std::pair<Value, InterfaceText>> options;
    Value value;
    V4Palette p;
    std::function<void(const Value&)> pick;

    ui::View body() const {
        std::vector<ui::View> segments;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const auto& [choice, label] = options[i];
            segments.push_back(
                v4Segment(label, choice == value, p, [pick = pick, choice] { pick(choice); }).id(ui::Id(i)));
        }
        return v4SegmentWell(std::move(segments), p);
    }
};

} // namespace marlet
