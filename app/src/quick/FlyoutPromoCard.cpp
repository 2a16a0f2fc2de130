/*
 * Draws the tip card that stands in for the rows of an empty list flyout. Control enters at
 * promoCard, which picks the promo from the flyout's kind and the panel state, then stacks its
 * icon, titles and body, with a key panel and a removal row where the promo asks for them. Button
 * actions capture what they need by value, since they run after the build has returned. Removal
 * takes two clicks: the armed state is shared by the row that draws it, the click that arms or
 * confirms it and the timer that lets it lapse. A confirmed removal goes to the stored defaults
 * first and from there into the panel's model.
 */
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/CompactHoverButton.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickFootButton.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelRowActions.hpp"
#include "quick/QuickSectionPromo.hpp"
#include "quick/QuickShortcutKeyTile.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace {

using Removal = FlyoutView::PromoRemoval;

// Deadlines are both made and checked with this one reading. Uptime does not jump when the wall
// clock is changed, so the confirmation window keeps its length.
double promoNow() {
    return platform::Clock::active().uptime();
}

// One shape serves both the fill and the border of a pill, so their edges coincide. The radius
// stays 8 at every scale, while the heights and paddings around it are multiplied by s.
ui::Shape pillShape() {
    return ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
}

// A pill keeps its width when its text turns to the confirmation: the title, drawn invisible,
// holds the room.
ui::View pillLabel(bool hovered, const std::string& symbol, const InterfaceText& title, bool confirming,
                   const Water& w, const QuickPanelTypography& type, double s) {
    const ui::Color accent = quickPanelKeyAccent(w);
    // Confirming is tested before hovered here and in the two colours below. After the first click
    // the pointer is usually still on the pill, and the other order would show the hover accent
    // instead of the warm warning.
    const ui::Color ink = confirming ? w.warm() : hovered ? accent : w.ink6();
    const ui::Color fill = confirming ? w.warm().opacity(0.15)
                           : hovered  ? w.accentLine()
                                      : ui::Color::white().opacity(w.dark ? 0.05 : 0.45);
    const ui::Color outline = confirming ? w.warm().opacity(0.65)
                              : hovered  ? w.accent().opacity(0.45)
                                         : w.ink7().opacity(0.32);
    const InterfaceText shown =
        confirming ? InterfaceText(TableText{"quick.promo.remove.confirm", "Точно убрать?"}) : title;
    std::vector<ui::View> parts;
    // An empty symbol means a pill without an icon, as the link button asks for; no blank slot or
    // spacing is left for it.
    if (!symbol.empty()) {
        parts.push_back(ui::View(ui::Image::system(symbol)).font(type.medium11()));
    }
    // The stack is as wide as the wider of its two texts. The invisible title is also hidden from
    // accessibility, otherwise it would be read out beside the visible text.
    parts.push_back(ui::ZStack(ui::Alignment::center(),
                               {ui::Text(title).opacity(0).accessibilityHidden(), ui::Text(shown).lineLimit(1)})
                        .font(type.medium12()));
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 5 * s}, std::move(parts))
        .foreground(ink)
        .padding(ui::EdgeInsets::horizontal(10 * s))
        .frame(std::nullopt, 27 * s)
        .background(pillShape().fill(fill))
        .overlay(pillShape().strokeBorder(outline, {.lineWidth = 0.5}));
}

// Shares the pill's height, padding and shape so that it matches the link button that can stand in
// the same place, but it has a filled dot for a symbol and does not react to hover.
ui::View startRecordingButton(const FlyoutView& flyout, const Water& w, const QuickPanelTypography& type,
                              double s) {
    const ui::Color accent = quickPanelKeyAccent(w);
    return ui::Button(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 6 * s},
                                 {ui::Shape::circle().fill(accent).frame(7 * s, 7 * s),
                                  ui::Text(TableText{"quick.meeting.start", "Начать запись"})
                                      .font(type.medium12())
                                      .foreground(accent)
                                      .lineLimit(1)})
                          .padding(ui::EdgeInsets::horizontal(10 * s))
                          .frame(std::nullopt, 27 * s)
                          .background(pillShape().fill(w.accent().opacity(0.18)))
                          .overlay(pillShape().strokeBorder(w.accent().opacity(0.45), {.lineWidth = 0.5})),
                      [state = flyout.state] {
                          // The toggle comes first: rereading before it would pick up the
                          // recording state from before the click. The captured shared pointer
                          // keeps the panel state alive until the action runs.
                          MeetingHotkey::toggleRecording();
                          QuickPanelRowActions::rereadMeetingRecording(state);
                      })
        .fixedSize()
        .accessibilityIdentifier("quick-panel-promo-record");
}

// The link belongs to a promo that is local to promoCard and gone by the time of a click, so the
// page and the title are copied into the closures.
ui::View linkButton(const FlyoutView& flyout, const QuickSectionPromo::Link& link, const Water& w,
                    const QuickPanelTypography& type, double s) {
    return ui::View(CompactHoverButton{.action = [controller = flyout.controller,
                                                  page = link.page] { FlyoutView::promoLinkAction(controller, page); },
                                       .label =
                                           [=, title = link.title](bool hovered) {
                                               // This pill has no confirmation step, hence the
                                               // constant false; hovering is all that changes its
                                               // look.
                                               return pillLabel(hovered, "", title, false, w, type, s);
                                           }})
        .fixedSize()
        .accessibilityIdentifier("quick-panel-promo-change");
}

// Needs promo.keys to hold a value, as it is dereferenced without a test; keyPanel makes that
// check before calling.
ui::View keyGroup(const QuickSectionPromo& promo, const FlyoutView& flyout, const Water& w,
                  const QuickPanelTypography& type, double s) {
    std::vector<ui::View> caps;
    for (const auto& glyph : promo.keys->glyphs) {
        // Counted as the person sees them: "⌘" is one.
        const bool shortGlyph = platform::Text::graphemeCount(glyph) < 3;
        caps.push_back(ui::View(PromoKeycap{glyph, w, flyout.screenLayout.geometryScale,
                                            shortGlyph ? type.medium15() : type.medium12()}));
    }
    return ui::HStack(
               {.alignment = ui::VerticalAlignment::center, .spacing = 10 * s},
               {ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4 * s}, std::move(caps))
                    .accessibilityIdentifier("quick-panel-promo-keys"),
                ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1 * s},
                           {ui::Text(promo.keyName).font(type.medium13()).foreground(w.ink6()).lineLimit(2),
                            ui::Text(promo.keyCaption).font(type.medium11()).foreground(w.ink8()).lineLimit(2)})});
}

// Lays the same content out twice, as one row and as two, and lets the available width decide. The
// caller asks for the panel when there are keys, a link or a recording action, so one half may be
// empty but not both.
ui::View keyPanel(const QuickSectionPromo& promo, const FlyoutView& flyout, const Water& w,
                  const QuickPanelTypography& type, double s) {
    // Both halves are functions because each of the two layouts needs a view of its own. A missing
    // half becomes an empty view, which leaves the layout code without special cases.
    const auto keys = [&] { return promo.keys ? keyGroup(promo, flyout, w, type, s) : ui::View(); };
    const auto action = [&]() -> ui::View {
        // Recording wins over a link: a promo that carries both shows the record button alone.
        if (promo.startsRecording) {
            return startRecordingButton(flyout, w, type, s);
        }
        return promo.link ? linkButton(flyout, *promo.link, w, type, s) : ui::View();
    };
    // The fixed size holds the key group at its ideal width, so its texts are not squeezed to make
    // the row fit. The narrow layout leaves it out and lets them wrap to their two lines.
    const ui::View wide = ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10 * s},
                                     {keys().fixedSize(), ui::Spacer(0), action()});
    const ui::View narrow = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8 * s},
                                       {keys(), ui::HStack({}, {action(), ui::Spacer(0)})});
    const auto shape = ui::Shape::roundedRectangle(11, ui::CornerStyle::continuous);
    // The first candidate that fits is taken, so the wide one has to come first.
    return ui::ViewThatFits({wide, narrow}, ui::Axis::horizontal)
        .padding({.top = 9 * s, .leading = 10 * s, .bottom = 9 * s, .trailing = 9 * s})
        .background(shape.fill(w.hairline()))
        // The outline lies over the action: it must not take its clicks.
        .overlay(shape.strokeBorder(w.wash(), {.lineWidth = 0.5}).allowsHitTesting(false))
        .accessibilityIdentifier("quick-panel-promo-keypanel");
}

// Handles both clicks. With a window of 5 seconds, a click at uptime 100 arms until 105; a second
// at 103 removes the section, while one at 105 or later counts as a first click and arms again.
void removeSection(const FlyoutView& flyout, const Removal& removal) {
    const auto armed = removal.deadline(flyout.kind);
    // The clock is checked even though a timer clears the arming, because a busy main queue can
    // run that timer late.
    if (armed && promoNow() < *armed) {
        removal.disarm();
        // The controller's own state is preferred; a flyout shown without a controller falls back
        // to the state it was given.
        auto& model = flyout.controller ? flyout.controller->state() : *flyout.state;
        model.closeFlyout();
        auto& defaults = platform::Defaults::standard();
        // Stored first, then read back into the model, so the panel shows exactly the set that was
        // saved. Publishing before the write would bring back the old set.
        QuickMenuSections::setHidden(flyout.kind, true, defaults);
        model.hiddenSections.set(QuickMenuSections::hiddenSections(defaults));
        if (flyout.controller) {
            flyout.controller->relayoutIfOpen("section removed");
        }
        return;
    }
    const double deadline = promoNow() + FlyoutView::removalConfirmWindow;
    removal.armed.set(Removal::Armed{deadline, flyout.kind});
    // A later arming keeps its own deadline: only the one set here expires here.
    platform::DispatchQueue::main().asyncAfter(FlyoutView::removalConfirmWindow, [armed = removal.armed, deadline] {
        if (armed.get() && armed.get()->deadline == deadline) {
            armed.set(std::nullopt);
        }
    });
}

ui::View removalRow(const FlyoutView& flyout, const Removal& removal, const Water& w,
                    const QuickPanelTypography& type, double s) {
    // Looks at whether an arming exists, not at the time. The pill returns to its title because
    // the timer in removeSection clears the state; without that it would go on asking for
    // confirmation.
    const bool confirming = removal.deadline(flyout.kind).has_value();
    const ui::View button =
        ui::View(CompactHoverButton{.action = [flyout, removal] { removeSection(flyout, removal); },
                                    .label =
                                        [=](bool hovered) {
                                            return pillLabel(
                                                hovered, "minus.circle",
                                                TableText{"quick.promo.remove", "Убрать из быстрого меню"},
                                                confirming, w, type, s);
                                        }})
            .fixedSize()
            .accessibilityIdentifier("quick-panel-remove-section");
    const ui::View note = ui::Text(TableText{"quick.promo.remove.note", "Вернуть можно в Настройках"})
                              .font(type.medium11())
                              .foreground(w.ink8())
                              .fixedSize();
    // One row if button and note fit side by side, otherwise the note goes below. Disappearing
    // disarms, so a half-made removal does not wait for the card to come back.
    return ui::ViewThatFits({ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10 * s},
                                        {button, note, ui::Spacer(0)}),
                             ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 5 * s},
                                        {button, note})},
                            ui::Axis::horizontal)
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .onDisappear([removal] { removal.disarm(); });
}

} // namespace

// A deadline already passed is returned too; comparing it with the clock is left to the caller.
std::optional<double> FlyoutView::PromoRemoval::deadline(QuickPanelState::FlyoutKind kind) const {
    const auto& value = armed.get();
    return value && value->kind == kind ? std::optional(value->deadline) : std::nullopt;
}

// Runs from several places, often with nothing armed, so the state is written only when there is
// something to clear.
void FlyoutView::PromoRemoval::disarm() const {
    if (armed.get()) {
        armed.set(std::nullopt);
    }
}

// A null controller means the shared one. Being static and taking plain values, it can be called
// from a closure that holds no flyout.
void FlyoutView::promoLinkAction(QuickPanelController* controller, V4Page page) {
    (controller ? *controller : QuickPanelController::shared()).openSettings(page);
}

namespace FlyoutViewParts {

ui::View promoCard(const FlyoutView& flyout, ui::Context& context, const FlyoutView::PromoRemoval& removal) {
    const Water w = Water::current(context.environment().colorScheme);
    const QuickPanelTypography type{flyout.screenLayout.typographyScale};
    const double s = flyout.screenLayout.geometryScale;
    const auto promo = QuickSectionPromo::forSection(flyout.kind, QuickSectionPromo::Context::of(*flyout.state));
    const auto shape = ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous);
    const ui::View iconTile = ui::View(ui::Image::system(promo.icon))
                                  .font(type.medium15())
                                  .foreground(quickPanelKeyAccent(w))
                                  .frame(36 * s, 36 * s)
                                  .background(shape.fill(w.accent().opacity(0.16)))
                                  .overlay(shape.strokeBorder(w.accent().opacity(0.34), {.lineWidth = 0.5}))
                                  .accessibilityIdentifier("quick-panel-promo-icon");
    // The body text is fixed vertically but not horizontally: it wraps at the card's width and
    // takes the height it needs instead of being cut.
    std::vector<ui::View> parts{
        ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10 * s},
                   {iconTile, ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2 * s},
                                         {ui::Text(InterfaceText::written([&] {
                                              return uppercasedForInterface(
                                                  FlyoutView::title(flyout.kind, *flyout.state));
                                          }))
                                              .font(type.medium11())
                                              .tracking(0.7)
                                              .foreground(w.ink8()),
                                          ui::Text(promo.title)
                                              .font(type.semibold16())
                                              .foreground(w.ink4())
                                              .accessibilityIdentifier("quick-panel-promo-title")})}),
        ui::Text(promo.body)
            .font(type.regular12())
            .foreground(w.ink7())
            .lineSpacing(2.5)
            .fixedSize(false, true)
            .accessibilityIdentifier("quick-panel-promo-body")
            .padding({.top = 10 * s})};
    // With none of the three, the key panel would be an empty outlined box, so it is left out.
    if (promo.keys || promo.link || promo.startsRecording) {
        parts.push_back(keyPanel(promo, flyout, w, type, s).padding({.top = 12 * s}));
    }
    if (promo.removable) {
        parts.push_back(removalRow(flyout, removal, w, type, s).padding({.top = 10 * s}));
    }
    // Spacing is zero because each part brings its own top padding; an omitted part therefore
    // leaves no gap behind.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(parts))
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .padding({.top = 6 * s, .leading = 14 * s, .bottom = 6 * s, .trailing = 14 * s})
        .accessibilityContainer()
        .accessibilityIdentifier("flyout.promo");
}

} // namespace FlyoutViewParts

} // namespace marlet
