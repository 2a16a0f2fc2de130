/*
 * Builds the meetings section of the card: a header that adapts to the width, above a short list
 * of meetings. The header joins the shared title and pill with a control that starts or stops a
 * recording, and it is built in a wide and a narrow form from which the layout picks. Each row
 * copies its meeting and opens it through FlyoutView, while the record control goes through the
 * row actions with the state.
 */
#include "quick/QuickPanelMeetingsSection.hpp"

#include "common/Localization.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickMeetingRowLabel.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelListSection.hpp"
#include "quick/QuickPanelRowActions.hpp"
#include "quick/QuickPanelView.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;
using CardFlyoutKind = QuickPanelState::FlyoutKind;

namespace {

// The dot's colour and the text both follow the recording flag, but the click sends the same
// toggle either way. The rectangular content shape makes the corners outside the capsule clickable
// too.
ui::View recordControl(const std::shared_ptr<QuickPanelState>& state, const Water& w,
                       const QuickPanelScreenLayout& layout) {
    const double g = layout.geometryScale;
    const bool recording = state->meetingRecording.get();
    ui::View label =
        ui::HStack({.spacing = 5}, {ui::Shape::circle().fill(recording ? w.warm() : w.accent()).frame(6, 6),
                                    ui::Text(recording ? TableText{"quick.meeting.stop", "Остановить запись"}
                                                       : TableText{"quick.meeting.start", "Начать запись"})
                                        .font(QuickPanelTypography{layout.typographyScale}.medium13())})
            .foreground(w.ink5())
            .padding({4 * g, 9 * g, 4 * g, 9 * g})
            .frame({.minHeight = 28 * g})
            .background(ui::Shape::capsule(ui::CornerStyle::continuous).fill(w.hairline()))
            .overlay(
                ui::Shape::capsule(ui::CornerStyle::continuous).strokeBorder(w.wash(), {.lineWidth = 0.5}))
            .contentShape(ui::Shape::rectangle());
    return ui::Button(std::move(label), [weak = std::weak_ptr(state)] {
               if (const auto held = weak.lock()) {
                   QuickPanelRowActions::toggleMeetingRecording(held);
               }
           }).accessibilityIdentifier("quick-panel-record-meeting");
}

} // namespace

ui::View QuickPanelMeetingsSection::body(ui::Context& context) const {
    using namespace QuickPanelSectionParts;
    const double g = layout.geometryScale;
    const Water w = Water::current(context.environment().colorScheme);
    const auto& st = *state;
    const TableText titleText = QuickPanelView::section(CardFlyoutKind::meetings).title;
    // A running recording keeps the control visible even when meetings are switched off, so that
    // it can still be stopped.
    const bool control = st.meetingsOn.get() || st.meetingRecording.get();
    const auto header = [&](bool wide) {
        // The pill's number comes from its own state value, not from the size of the row list
        // below.
        const auto pill = allPill(state, CardFlyoutKind::meetings, st.meetings.get(), w, layout);
        if (wide) {
            // Fixed sizes make the wide form ask for its full width. If its parts could shrink, it
            // might be judged to fit with its texts cut short, and the narrow form would not get
            // its turn.
            std::vector<ui::View> parts{title(titleText, CardFlyoutKind::meetings, w, layout).fixedSize()};
            if (control) {
                parts.push_back(recordControl(state, w, layout).fixedSize());
            }
            parts.push_back(ui::Spacer(0));
            parts.push_back(pill.fixedSize());
            return ui::HStack({.spacing = 8 * g}, std::move(parts));
        }
        std::vector<ui::View> rows{
            ui::HStack({title(titleText, CardFlyoutKind::meetings, w, layout), ui::Spacer(8 * g), pill})};
        if (control) {
            rows.push_back(recordControl(state, w, layout));
        }
        return ui::VStack({.spacing = 5 * g}, std::move(rows));
    };
    std::vector<ui::View> rows;
    const auto& items = st.meetingRows.get();
    // A negative limit becomes zero here, since the cast would turn it into a very large count.
    const auto limit = static_cast<std::size_t>(std::max(layout.inlineRowLimit, 0));
    QuickPanelController* owner = controller;
    for (std::size_t index = 0; index < std::min(items.size(), limit); ++index) {
        // The copy is shared by the action and the label closure, both of which outlive this loop.
        const QuickMeetingItem item = items[index];
        rows.push_back(ui::View(HoverRow{w, quickMeetingRowHeight,
                                         [owner, item] { FlyoutView::openMeetingRow(*owner, item); },
                                         [item, w, layout = layout] {
                                             return ui::View(QuickMeetingRowLabel{item, w, layout});
                                         }})
                           .id(item.id));
    }
    if (rows.empty()) {
        rows.push_back(emptyRow(w, layout));
    }
    // The wide header is offered first and wins whenever it fits; only the horizontal axis is
    // compared, so the greater height of the narrow one plays no part.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {ui::ViewThatFits({header(true), header(false)}, ui::Axis::horizontal)
                           .padding({.leading = 1 * g, .bottom = QuickPanelMetrics::k4 * g, .trailing = 1 * g}),
                       ui::VStack({.spacing = 0}, std::move(rows))});
}

} // namespace marlet
