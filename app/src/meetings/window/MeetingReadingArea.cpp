/*
 * Chooses what fills the space under the tab row and where the speakers panel goes. body reads
 * whether the panel is open, measures the width and settles one flag, beside, which it hands to
 * both readingArea and floatingSpeakers. Because the two test that same flag in opposite ways, an
 * open panel appears in one place, in the row or as the overlay card.
 */
#include "meetings/window/MeetingReadingArea.hpp"

#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/views/MeetingLiveLinesView.hpp"
#include "meetings/window/MeetingResultPane.hpp"
#include "meetings/window/MeetingSpeakersPanel.hpp"
#include "meetings/window/MeetingsLayout.hpp"
#include "platform/ui/GeometryProxy.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View MeetingReadingArea::readingContent() const {
    auto& feed = MeetingLiveFeed::shared();
    // The live lines belong to the transcript tab, hence the test for no kind; showsLiveLines
    // weighs it with the row's id, its transcript and the current session.
    if (MeetingLiveFeed::showsLiveLines(row.id, !st.kind.get(), row.hasTranscript, feed.session().get())) {
        auto shape = ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous);
        return ui::View(MeetingLiveLinesView(feed.text(), w))
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
            .background(shape.fill(w.hairline()))
            .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}));
    }
    return ui::View(MeetingResultPane{st, row, w});
}

ui::View MeetingReadingArea::speakersPanel() const {
    return ui::View(MeetingSpeakersPanel{st, row, w, actions}).accessibilityIdentifier("meetings-speakers-panel");
}

ui::View MeetingReadingArea::readingArea(bool beside) const {
    if (!beside) {
        return readingContent();
    }
    return ui::Group({readingContent(), speakersPanel().frame(MeetingsLayout::speakersWidth, std::nullopt)});
}

ui::View MeetingReadingArea::floatingSpeakers(bool show, bool beside) const {
    // An empty view when the panel is closed or already stands in the row, so body can attach the
    // overlay without a condition.
    if (!show || beside) {
        return {};
    }
    auto shape = ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous);
    return speakersPanel()
        .padding({10, 12, 10, 12})
        .frame(MeetingsLayout::speakersCardWidth, std::nullopt)
        .background(w.sheetStyleBackdrop(1.0))
        .clipShape(shape)
        .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}))
        .shadow(ui::Color::black().opacity(w.dark ? 0.55 : 0.22), 20, 0, 14)
        .accessibilityIdentifier("meetings-speakers-card");
}

ui::View MeetingReadingArea::body(ui::Context&) const {
    // The panel needs a transcript, even if the state still says open from another meeting.
    bool show = st.speakersOpen().get() && row.hasTranscript;
    // The geometry closure takes a copy of this view, so it does not depend on `this`; the copy
    // still refers to the same state, which has to outlive it.
    MeetingReadingArea area = *this;
    return ui::GeometryReader([area, show](const ui::GeometryProxy& proxy) {
        bool beside = show && MeetingsLayout::speakersBeside(proxy.size().width);
        return ui::HStack({.spacing = MeetingsLayout::gap}, {area.readingArea(beside)})
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
            .overlay(area.floatingSpeakers(show, beside), ui::Alignment::trailing());
    });
}

} // namespace marlet
