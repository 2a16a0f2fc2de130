#pragma once

#include "design/Water.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <memory>
#include <string>

namespace marlet {

// The live lines of the meeting being recorded, one paragraph per line with its stamp and speaker,
// the drafts after them at half strength. It keeps the newest text in sight until the person
// scrolls more than 24 points away from the end, and again once they scroll back to it.
struct MeetingLiveLinesView {
    static constexpr std::string_view endMarker = "marlet.meeting.live.end";
    static constexpr double endTolerance = 24;

    // Whether to follow the end: changed only where a person's scroll ends.
    struct Reader {
        bool atEnd = true;
        std::function<bool()> endOnScreen = [] { return true; };
    };

    MeetingLiveText* text;
    Water w;

    MeetingLiveLinesView(MeetingLiveText& text, Water w) : text(&text), w(std::move(w)) {}
    platform::ui::View body(platform::ui::Context& context) const;

    // Flipped: the visible part reaches within the tolerance of the bottom; else of the top.
    static bool isAtEnd(const platform::ui::Rect& visible, const platform::ui::Rect& bounds, bool flipped);
    // "**<stamp> <speaker>:** <text>" and a line break; a draft's text ends " …".
    static std::string lineMarkdown(double start, const std::string& speaker, const std::string& text);
};

// One live line; an unchanged line is not rendered again.
struct MeetingLiveLineRow {
    MeetingLiveLines::Line line;
    std::string speaker;
    Water w;

    bool operator==(const MeetingLiveLineRow& other) const {
        return line == other.line && speaker == other.speaker && w.dark == other.w.dark;
    }
    platform::ui::View body() const;
};

// The drafts; `changed` is told when they change after the first showing.
struct MeetingLiveDraftView {
    MeetingLiveDraftText* draft;
    Water w;
    std::string me;
    std::string them;
    std::function<void()> changed;

    platform::ui::View body(platform::ui::Context& context) const;
};

// "идёт запись" and how long the recording runs, renewed every 30 seconds from its start.
struct MeetingLiveMark {
    platform::Date started;
    Water w;

    platform::ui::View body() const;
};

} // namespace marlet
