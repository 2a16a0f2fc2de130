/*
 * Builds the sheet of a flyout and decides what goes in it. The body splits on the kind: list
 * kinds get a header over scrolling rows, or the promo card when empty, and the rest get a header
 * over their action details. The row count drives both the choice of the card and the height of
 * the list, so it has to agree with what the rows draw. The body also owns the state of the promo
 * card's removal, hands it down to the card and clears it when the open flyout changes. Buttons
 * that lead to the meetings window close the panel before they show it.
 */
#include "quick/FlyoutView.hpp"

#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Subscription.hpp"
#include "platform/ui/Text.hpp"
#include "quick/CompactActionDetails.hpp"
#include "quick/QuickPanelController.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;
using Kind = QuickPanelState::FlyoutKind;

namespace {

// Chooses between listBody and actionBody. A kind added here also needs its own case in rowCount;
// the default there returns 0, and the flyout would then show its promo card forever.
bool isListKind(Kind kind) {
    return kind == Kind::history || kind == Kind::cloudActions || kind == Kind::clips ||
           kind == Kind::meetings;
}

// The layout priority gives the title its width before the other header items when the line is
// short of room.
ui::View flyoutTitle(const FlyoutView& flyout, const Water& w, const QuickPanelTypography& type) {
    return ui::Text(InterfaceText::written([&] { return FlyoutView::title(flyout.kind, *flyout.state); }))
        .font(type.semibold16())
        .foreground(w.ink5())
        .lineLimit(1)
        .layoutPriority(1)
        .accessibilityIdentifier("flyout.title");
}

ui::View listHeader(const FlyoutView& flyout, ui::Context& context, const Water& w,
                    const QuickPanelTypography& type) {
    const double s = flyout.screenLayout.geometryScale;
    // The clips header is built whole elsewhere, title included, so nothing below applies to it.
    if (flyout.kind == Kind::clips) {
        return FlyoutViewParts::clipsHeader(flyout, context);
    }
    ui::View trailing;
    if (flyout.kind == Kind::meetings) {
        trailing = ui::Button(FlyoutViewParts::linkLabel(
                                  TableText{"quick.flyout.meetings.open", "Перейти во встречи"},
                                  "chevron.forward", flyout, context),
                              [controller = flyout.controller] {
                                  // The panel closes before the window is shown, the same order as
                                  // in openMeetingRow.
                                  controller->close(false, "other");
                                  MeetingsWindow::shared().show();
                              })
                       .accessibilityIdentifier("flyout.meetings.open");
    } else {
        // Clips have returned and meetings took the branch above, so of the list kinds just
        // history and cloud actions arrive here, and one flag tells them apart.
        const bool history = flyout.kind == Kind::history;
        const auto count = static_cast<std::int64_t>(history ? flyout.state->history.get().size()
                                                             : flyout.state->cloudActions.get().size());
        trailing =
            ui::Text(history ? InterfaceText(TableText{"quick.flyout.recent", "%d последних"}, {count})
                             : InterfaceText(TableText{"quick.flyout.results", "Результаты: %d"}, {count}))
                .font(type.medium14())
                .foreground(w.ink7())
                .accessibilityIdentifier("flyout.count");
    }
    // Title and trailing item differ in font size; aligning on the first baseline keeps their text
    // on one line.
    return ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 8 * s},
                      {flyoutTitle(flyout, w, type), ui::Spacer(8 * s), std::move(trailing)});
}

// Has three outcomes: the card alone, the clips header over the card, or header, rows and perhaps
// a hint.
ui::View listBody(const FlyoutView& flyout, ui::Context& context, const FlyoutView::PromoRemoval& removal,
                  const Water& w, const QuickPanelTypography& type) {
    const double s = flyout.screenLayout.geometryScale;
    const std::size_t n = FlyoutView::rowCount(flyout.kind, *flyout.state);
    // The card shows the section's title itself, so an empty list drops its header. Clips keep
    // theirs, as it carries actions of its own.
    if (n == 0 && flyout.kind != Kind::clips) {
        return FlyoutViewParts::promoCard(flyout, context, removal);
    }
    std::vector<ui::View> parts{listHeader(flyout, context, w, type)
                                    .padding({.leading = 12 * s, .bottom = 6 * s, .trailing = 12 * s})};
    // Only clips get this far with no rows; their count includes group headings, but without clips
    // there are no headings either.
    if (n == 0) {
        parts.push_back(FlyoutViewParts::promoCard(flyout, context, removal));
        return ui::VStack({.spacing = 0}, std::move(parts));
    }
    // The height is capped before scaling, so at a scale of 1.5 the list can reach 690, not 460.
    parts.push_back(FlyoutViewParts::rows(flyout, context)
                        .frame(std::nullopt, FlyoutView::listHeight(flyout.kind, n) * s)
                        .accessibilityIdentifier("flyout.list"));
    // The hint speaks of inserting into the active field. A click on a meeting opens its window
    // instead, so that list goes without it.
    if (flyout.kind != Kind::meetings) {
        parts.push_back(
            ui::Shape::rectangle().fill(w.wash()).frame(std::nullopt, 0.5).padding({.top = 5 * s}));
        parts.push_back(ui::Text(TableText{"quick.flyout.hint.insert", "клик — вставить в активное поле"})
                            .font(type.medium11())
                            .foreground(w.ink8())
                            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::center()})
                            .padding({.top = 7 * s, .leading = 12 * s, .trailing = 12 * s})
                            .accessibilityIdentifier("flyout.hint"));
    }
    return ui::VStack({.spacing = 0}, std::move(parts));
}

ui::View feedbackCloseButton(const FlyoutView& flyout, const Water& w, const QuickPanelTypography& type) {
    const double s = flyout.screenLayout.geometryScale;
    const bool pinned = flyout.state->feedbackPinned.get();
    const std::string cancel = Localization::string("result.cancel", "Отмена");
    auto button = ui::Button(ui::View(ui::Image::system("xmark"))
                                 .font(type.medium11())
                                 .foreground(w.ink8())
                                 .frame(22 * s, 22 * s)
                                 .contentShape(ui::Shape::rectangle()),
                             [state = flyout.state, controller = flyout.controller] {
                                 // The draft is saved while the form is still open. Then the pin
                                 // is released, and the flyout and the panel close last.
                                 state->saveFeedbackDraft();
                                 state->feedbackPinned.set(false);
                                 state->closeFlyout();
                                 controller->close("feedback ✕");
                             })
                      .help(cancel)
                      .accessibilityLabel(cancel)
                      .accessibilityIdentifier("quick-feedback-close");
    // Hidden, it keeps its place so the header does not move when the form is pinned.
    return pinned ? button : button.opacity(0).allowsHitTesting(false).accessibilityHidden();
}

// Two kinds put something after the title: quick settings a link to all settings, feedback its
// close button. The others have the title alone.
ui::View actionBody(const FlyoutView& flyout, ui::Context& context, const Water& w,
                    const QuickPanelTypography& type) {
    const double s = flyout.screenLayout.geometryScale;
    std::vector<ui::View> header{flyoutTitle(flyout, w, type), ui::Spacer(8 * s)};
    if (flyout.kind == Kind::quickSettings) {
        header.push_back(
            ui::Button(FlyoutViewParts::linkLabel(V4Text("All settings"), "chevron.right", flyout, context),
                       [controller = flyout.controller] { controller->openSettings(); })
                .accessibilityIdentifier("flyout.allSettings"));
    } else if (flyout.kind == Kind::feedback) {
        header.push_back(feedbackCloseButton(flyout, w, type));
    }
    return ui::VStack(
        {.spacing = 0},
        {ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 8 * s},
                    std::move(header))
             .padding({.leading = 12 * s, .bottom = 8 * s, .trailing = 12 * s}),
         // Each kind starts its details afresh: their own state and watches.
         ui::View(CompactActionDetails{flyout.state, flyout.kind, flyout.screenLayout, flyout.controller})
             .id(static_cast<int>(flyout.kind))
             .padding(ui::EdgeInsets::horizontal(12 * s))});
}

} // namespace

// Counts what the list draws, not just the items, because listHeight multiplies the result by a
// row height.
std::size_t FlyoutView::rowCount(Kind kind, const QuickPanelState& state) {
    switch (kind) {
    case Kind::history:
        return state.history.get().size();
    case Kind::cloudActions:
        return state.cloudActions.get().size();
    case Kind::meetings:
        return state.meetingRows.get().size();
    case Kind::clips: {
        const auto& clips = state.clips.get();
        const bool anyPinned = std::ranges::any_of(clips, &ClipboardItem::pinned);
        const bool anyRecent = std::ranges::any_of(clips, [](const ClipboardItem& c) { return !c.pinned; });
        // Each group that has clips adds a heading row. Three clips with one pinned give 3 + 1 + 1
        // = 5; three unpinned give 3 + 0 + 1 = 4; no clips give 0.
        return clips.size() + (anyPinned ? 1 : 0) + (anyRecent ? 1 : 0);
    }
    default:
        return 0;
    }
}

double FlyoutView::listHeight(Kind kind, std::size_t rows) {
    const double rowHeight = kind == Kind::meetings ? meetingRowHeight : QuickPanelMetrics::k31;
    // For meetings at 72 a row, six rows take 432 and seven would take 504, which is cut to 460;
    // from there on the list scrolls.
    return std::min(maxListHeight, rowHeight * static_cast<double>(rows));
}

// The text is resolved at the moment of the call and depends on the panel state for power and
// feedback, so a caller that keeps the string keeps an old title.
std::string FlyoutView::title(Kind kind, const QuickPanelState& state) {
    using Case = QuickPanelState::FeedbackCardStep::Case;
    switch (kind) {
    case Kind::history:
        return Localization::string("quick.section.history", "Надиктовки");
    case Kind::cloudActions:
        return Localization::string("quick.section.cloudActions", "Облачные действия");
    case Kind::clips:
        return Localization::string("quick.section.clips", "Буфер обмена");
    case Kind::meetings:
        return Localization::string("quick.section.meetings", "Встречи");
    case Kind::recordMeeting:
        return Localization::string("quick.actions.record", "Запись встречи");
    case Kind::keepAwake:
        return Localization::string("quick.awake", "Не уходить в сон");
    case Kind::quickSettings:
        return Localization::string("prefs.window.title", "Настройки");
    case Kind::power:
        return state.powerShowsDurations.get() ? V4Text("Pause").resolved()
                                               : Localization::string("quick.actions.power", "Пауза и выход");
    case Kind::feedback: {
        // A failed sending counts as almost done, together with confirming and sending; every
        // other step has the plain title.
        const Case step = state.feedbackStep.get().step;
        const bool almost = step == Case::failed || step == Case::confirm || step == Case::sending;
        return (almost ? V4Text("Almost done") : V4Text("Send feedback")).resolved();
    }
    }
    // Reached by a kind without a case above, which then has an empty title.
    return {};
}

// The item is read after the panel has closed, so the reference must not point into anything that
// closing releases.
void FlyoutView::openMeetingRow(QuickPanelController& controller, const QuickMeetingItem& item) {
    controller.close(false, "other");
    MeetingsWindow::shared().show(item.folder, std::nullopt);
}

namespace {

// Disarms the promo card's removal whenever the open flyout changes.
struct FlyoutChangeWatch {
    // Kept to tell whether the body now runs with another state object, and to keep the observed
    // one alive.
    std::shared_ptr<QuickPanelState> state;
    // Declared after the state so that it is destroyed first, while the observed object still
    // exists.
    ui::Subscription subscription;
};

} // namespace

ui::View FlyoutView::body(ui::Context& context) const {
    // Asked for first, so that the slots of whatever the body shows below never displace it.
    const PromoRemoval removal{context.state(std::optional<PromoRemoval::Armed>{})};
    // The slot holds a pointer, and the watch is changed through it. Subscribing during a build
    // therefore does not write to the slot itself.
    const auto watch = context.state(std::make_shared<FlyoutChangeWatch>()).get();
    // The first build finds a null state and subscribes; later builds with the same state skip
    // this, so observers do not pile up.
    if (watch->state != state) {
        // The old subscription goes before the pointer is replaced, since this may be the last
        // owner of the old state.
        watch->subscription = {};
        watch->state = state;
        watch->subscription = state->flyout().observe([removal](const auto&) { removal.disarm(); });
    }
    const Water w = Water::current(context.environment().colorScheme);
    const QuickPanelTypography type{screenLayout.typographyScale};
    const double s = screenLayout.geometryScale;
    ui::View content =
        isListKind(kind) ? listBody(*this, context, removal, w, type) : actionBody(*this, context, w, type);
    const auto sheet = ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous);
    // The outline is laid over the sheet after the clip, so clipping does not cut it, and it lets
    // clicks through to the content.
    return ui::VStack({.spacing = 0}, {std::move(content)})
        .padding(ui::EdgeInsets::vertical(8 * s))
        .frame(width.value_or(screenLayout.flyoutWidth), std::nullopt)
        .environment<QuickPanelGeometryScaleKey>(s)
        .environment<QuickPanelTypographyScaleKey>(screenLayout.typographyScale)
        .background(w.sheetBackdrop(compact))
        .clipShape(sheet)
        .overlay(sheet.stroke(w.fill(), {.lineWidth = 0.5}).allowsHitTesting(false))
        .onHover([state = state, kind = kind](bool inside) { state->hoverFlyoutPanel(kind, inside); })
        .accessibilityIdentifier("flyout.sheet");
}

} // namespace marlet
