#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The capsule-like frame of the meetings window's tabs, speakers pill and small icon buttons:
// a rounded rectangle with a light fill and a hairline, tinted with the accent when on.
struct MeetingPillShape {
    Water w;
    bool on = false;
    std::optional<platform::ui::Color> ink{}; // text colour when off; none: ink2
    bool square = false;                      // a 25-point square for a single symbol

    static constexpr double side = 25;
    platform::ui::View body(platform::ui::View content) const;
};

// The row of a meeting's documents with the speakers pill at its right end. It shows the widest of
// three forms that fits: first the pill's word goes, then the tabs' symbols.
struct MeetingTabRow {
    struct Tab {
        std::string id;
        InterfaceText title;
        std::string icon;
        bool on = false;
        bool ready = false; // false: a faint plus mark follows the title
        std::function<void()> act;
    };
    struct Speakers {
        long long named = 0;
        long long all = 0;
        bool waiting = false; // a recognised voice waits for a name
        bool open = false;
        std::function<void()> toggle;
    };
    // One form of the row.
    struct Full {
        std::vector<Tab> tabs;
        std::optional<Speakers> speakers;
        Water w;
        bool disabled = false;
        bool pillWord = false;
        bool icons = false;

        platform::ui::View body(platform::ui::Context& context) const;
        std::vector<platform::ui::View> items() const;
        platform::ui::View tabButton(const Tab& tab) const;
        platform::ui::View speakersButton(const Speakers& speakers) const;
        platform::ui::View speakersLabel(const Speakers& speakers) const;
    };

    std::vector<Tab> tabs;
    std::optional<Speakers> speakers;
    Water w;
    bool disabled = false; // the tabs do not react; the pill does

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
