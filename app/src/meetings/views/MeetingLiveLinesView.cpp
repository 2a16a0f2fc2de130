/*
 * Draws a growing list of lines, then the drafts, then an invisible end marker, and scrolls to
 * that marker when the content changes while the reader is at the end. The reader's position, the
 * probe, the scroll controller and the last line count live in view state, so they outlast a
 * redraw. The probe updates the position when a scroll ends. New lines are noticed by the list's
 * own body and changed drafts by the draft view, and both lead to scrollToLiveEnd, which acts on
 * later main-queue turns.
 */
#include "meetings/views/MeetingLiveLinesView.hpp"

#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "design/F.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/views/MeetingMarkdown.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/ScrollProbe.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Timeline.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Reader = MeetingLiveLinesView::Reader;

// Scrolls so the end marker's bottom edge shows, on the next main-queue turn; with attempts left,
// looks on the turn after whether the end is on screen and tries again when not.
void scrollToLiveEnd(std::weak_ptr<Reader> reader, std::shared_ptr<ui::ScrollController> scroller,
                     ui::State<int> layouts, int attempts) {
    // The callers are still building the view when they ask for this, so the scroll waits a turn
    // for the new text to be in place.
    platform::DispatchQueue::main().async([reader, scroller, layouts, attempts] {
        scroller->scrollTo(ui::Id(std::string(MeetingLiveLinesView::endMarker)), ui::UnitPoint::bottom());
        // The list's body reads this counter, so raising it asks for another pass; the number
        // itself means nothing.
        layouts.set(layouts.get() + 1);
        // Starting at 3 gives at most three scrolls (3, 2, 1), and the last is not checked.
        // Starting at 1 scrolls once.
        if (attempts < 2) {
            return;
        }
        platform::DispatchQueue::main().async([reader, scroller, layouts, attempts] {
            // The weak pointer ends the retries once the view's state is gone.
            auto held = reader.lock();
            if (held && !held->endOnScreen()) {
                scrollToLiveEnd(reader, scroller, layouts, attempts - 1);
            }
        });
    });
}

} // namespace

bool MeetingLiveLinesView::isAtEnd(const ui::Rect& visible, const ui::Rect& bounds, bool flipped) {
    // With a bottom bound of 1000, a flipped view whose visible part ends at 980 is at the end
    // (980 >= 976), while 970 is not. Unflipped, the end lies at the smallest y, so the other edge
    // is compared.
    return flipped ? visible.maxY() >= bounds.maxY() - endTolerance : visible.minY() <= bounds.minY() + endTolerance;
}

std::string MeetingLiveLinesView::lineMarkdown(double start, const std::string& speaker, const std::string& text) {
    return "**" + MeetingTranscriber::stampText(start) + " " + speaker + ":** " + text + "\n";
}

ui::View MeetingLiveLineRow::body() const {
    return ui::View(MeetingMarkdownView{MeetingLiveLinesView::lineMarkdown(line.start, speaker, line.text), w, {}});
}

ui::View MeetingLiveDraftView::body(ui::Context& context) const {
    const auto& drafts = draft->drafts.get();
    // The state holds a pointer, and the value behind it is overwritten directly, so remembering
    // the drafts does not itself ask for a redraw. The empty optional marks the first showing,
    // which must not count as a change.
    auto seen = context.state(std::make_shared<std::optional<std::vector<MeetingLiveLines::Draft>>>()).get();
    if (*seen && **seen != drafts && changed) {
        changed();
    }
    *seen = drafts;
    std::vector<ui::View> rows;
    for (const auto& d : drafts) {
        rows.push_back(ui::View(MeetingMarkdownView{MeetingLiveLinesView::lineMarkdown(d.start, d.mine ? me : them,
                                                                                         d.text + " …"),
                                                    w, {}})
                           .opacity(0.5));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows));
}

ui::View MeetingLiveLinesView::body(ui::Context& context) const {
    std::string me = Localization::string("meeting.speaker.me", "Я");
    std::string them = Localization::string("meeting.speaker.them", "Собеседник");
    auto reader = context.state(std::make_shared<Reader>()).get();
    auto probe = context.state(std::make_shared<ui::ScrollProbe>()).get();
    auto scroller = context.state(std::make_shared<ui::ScrollController>()).get();
    auto lastCount = context.state(std::make_shared<std::optional<std::size_t>>()).get();
    ui::State<int> layouts = context.state(0);
    (void)layouts.get();
    // The probe's callback needs the reader and the reader's callback needs the probe. Strong
    // captures would make a cycle that keeps both alive, hence the weak pointers.
    std::weak_ptr<Reader> weakReader = reader;
    std::weak_ptr<ui::ScrollProbe> weakProbe = probe;
    probe->liveScrollEnded = [weakReader](const ui::ScrollVisibility& seen) {
        if (auto held = weakReader.lock()) {
            held->atEnd = isAtEnd(seen.visible, seen.bounds, seen.flipped);
        }
    };
    // With no probe or no measured visibility the end counts as visible, which stops the retries.
    reader->endOnScreen = [weakProbe] {
        auto held = weakProbe.lock();
        auto seen = held ? held->visibility() : std::nullopt;
        return !seen || isAtEnd(seen->visible, seen->bounds, seen->flipped);
    };

    const auto& lines = text->lines.get();
    // The first pass has no earlier count and does not scroll. Later only a different number of
    // lines does; a line edited in place leaves the position alone.
    if (*lastCount && **lastCount != lines.size() && reader->atEnd) {
        scrollToLiveEnd(reader, scroller, layouts, 3);
    }
    *lastCount = lines.size();

    std::vector<ui::View> stack;
    if (lines.empty()) {
        stack.push_back(ui::Text(TableText{"meetings.live.empty", "Текст появится после первой фразы."})
                            .font(F::system13())
                            .foreground(w.ink3())
                            .accessibilityIdentifier("meetings-live-empty"));
    }
    for (const auto& line : lines) {
        // The id follows the line, not its index, so a row keeps its identity as others join.
        stack.push_back(ui::View(MeetingLiveLineRow{line, line.mine ? me : them, w}).id(ui::Id(line.id)));
    }
    // Checked when the drafts change, not when this closure is made, so a scroll that ended in
    // between is respected.
    stack.push_back(ui::View(MeetingLiveDraftView{&text->draft, w, me, them, [weakReader, scroller, layouts] {
        auto held = weakReader.lock();
        if (held && held->atEnd) {
            scrollToLiveEnd(weakReader, scroller, layouts, 1);
        }
    }}));
    // The marker is also the 14 points of space below the text, which is why the stack's bottom
    // padding is 0.
    stack.push_back(ui::Shape::rectangle()
                        .fill(ui::Color::clear())
                        .frame(std::nullopt, 14)
                        .id(ui::Id(std::string(endMarker)))
                        .accessibilityIdentifier(std::string(endMarker)));
    return ui::ScrollView({.showsIndicators = true, .controller = scroller},
                          ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(stack))
                              .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                              .padding({14, 14, 0, 14})
                              .background(ui::ScrollProbeView(probe)))
        .accessibilityIdentifier("meetings-live-lines");
}

ui::View MeetingLiveMark::body() const {
    // Copied because the timeline runs the closure after body has returned.
    platform::Date start = started;
    Water water = w;
    // A tick earlier than the start would give a negative length, so the length is held at zero.
    return ui::PeriodicTimeline(start, 30, [start, water](platform::Date tick) {
        return ui::Text(InterfaceText::written([&] {
                   return TableText{"meetings.live.mark", "идёт запись"}.resolved() + " · " +
                          MeetingTranscriber::durationText(std::max(0.0, tick - start));
               }))
            .font(F::system11())
            .foreground(water.accent())
            .lineLimit(1)
            .accessibilityIdentifier("meetings-live-mark");
    });
}

} // namespace marlet
