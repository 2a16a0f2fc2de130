/*
 * Draws the compact strip: section tiles with their counts, a divider, then icon controls.
 * QuickCompactMenu::read turns the state and layout into features, sections and widths, and the
 * body builds the row from such a menu, handing the tile builders one shared context. Triggers
 * publish their frames as preferences and tell the state when the pointer enters or leaves.
 * Presses that open a flyout go to the state, while pasting, feedback and settings go to the
 * controller.
 */
#include "quick/QuickPanelCompactStyles.hpp"

#include "common/Localization.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GeometryProxy.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/CompactHoverButton.hpp"
#include "quick/QuickCompactActions.hpp"
#include "quick/QuickFootButton.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelGlyphs.hpp"
#include "quick/QuickPanelListSection.hpp"
#include "quick/QuickPanelRowActions.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;
using StripKind = QuickPanelState::FlyoutKind;

// The steps build on each other: the sections and the record button follow from the features, and
// the fit needs the number of sections, the record button and the fixed buttons. Computing the fit
// earlier would size the strip for an empty menu.
QuickCompactMenu QuickCompactMenu::read(const QuickPanelState& state, const QuickPanelScreenLayout& layout) {
    const auto& hidden = state.hiddenSections.get();
    QuickCompactMenu menu;
    // Cloud replies and clips need their switch on and their section not hidden. Keep-awake and
    // feedback follow their own flags and do not consult the hidden set.
    menu.features = {
        .cloudReplies = state.cloudRepliesOn.get() && !hidden.contains(StripKind::cloudActions),
        .clipboard = state.clipboardOn.get() && !hidden.contains(StripKind::clips),
        .meetings = QuickMenuSections::showsMeetings(state.meetingsOn.get(), state.meetingRecording.get(),
                                                     static_cast<int>(state.meetings.get()),
                                                     hidden.contains(StripKind::meetings)),
        .keepAwake = state.awakeMenuButton.get(),
        .feedback = state.feedbackOn.get()};
    menu.sections = QuickPanelView::compactSections(QuickMenuSections::visibleFlyouts(menu.features));
    menu.record = QuickCompactActions::showsRecordButton(menu.features.meetings, state);
    menu.fit = QuickStripLayout::compute(static_cast<int>(menu.sections.size()), menu.record,
                                         QuickMenuSections::fixedButtonCount(menu.features), layout.cardWidth,
                                         layout.geometryScale);
    return menu;
}

namespace QuickCompactParts {

// The frame is wrapped in a list because one kind can have several triggers, whose lists the key
// joins. In the strip both the history button and the insert-last tile report as history.
ui::View reportsTrigger(ui::View view, StripKind kind, bool tile) {
    ui::View reported = view.anchorPreference<FlyoutAimTriggerFrameKey>([kind](const ui::GeometryProxy& proxy) {
        return FlyoutAimTriggerFrameKey::Value{{kind, {proxy.frame(QuickPanelView::cardSpace)}}};
    });
    // The tile frame map keeps a single frame for each kind, the later one winning, so a second
    // trigger of the same kind must pass false or it would replace the first one's frame.
    if (!tile) {
        return reported;
    }
    return reported.anchorPreference<TileFrameKey>([kind](const ui::GeometryProxy& proxy) {
        return TileFrameKey::Value{{kind, proxy.frame(QuickPanelView::cardSpace)}};
    });
}

// The weak pointer keeps the view from prolonging the state's life; a hover told after its end is
// dropped.
ui::View reportsHover(ui::View view, const std::shared_ptr<QuickPanelState>& state, StripKind kind) {
    return view.onHover([weak = std::weak_ptr(state), kind](bool inside) {
        if (const auto held = weak.lock()) {
            held->hoverFlyoutTrigger(kind, inside);
        }
    });
}

// Gives assistive technology a named way to the flyout. It matters for controls such as settings,
// whose press calls the controller instead of opening the flyout.
ui::View offersDetails(ui::View view, const std::shared_ptr<QuickPanelState>& state, StripKind kind) {
    return view.accessibilityAction(Localization::string("quick.actions.details", "Показать подробности"),
                                    opensFlyout(state, kind));
}

// The closure outlives this call, so it copies the kind and holds the state weakly. A press after
// the state's end opens nothing.
std::function<void()> opensFlyout(const std::shared_ptr<QuickPanelState>& state, StripKind kind) {
    return [weak = std::weak_ptr(state), kind] {
        if (const auto held = weak.lock()) {
            held->openFlyout(kind);
        }
    };
}

// A section titled "Clips" with 3 items reads "Clips, 3". A count of 0 is spoken too, although the
// strip draws no number for it.
std::string sectionLabel(const QuickPanelView::CompactSection& section, const QuickPanelState& state) {
    return section.title.resolved() + ", " +
           std::to_string(QuickCompactActions::itemCount(section.kind, state));
}

} // namespace QuickCompactParts

namespace {

// What the tile builders share during one run of the body. The menu is only referred to and the
// context ends with that run, so callbacks kept by the views must copy the fields they need
// instead of referring to the context.
struct StripContext {
    std::shared_ptr<QuickPanelState> state;
    QuickPanelController* controller;
    Water w;
    double s;
    QuickPanelTypography type;
    const QuickCompactMenu& menu;
};

// The clip cuts the square fill of a selected button to the tile's rounded corners. The border is
// laid over the clipped tile and lets hits through, so the buttons under it still get their
// clicks.
ui::View stripTile(std::vector<ui::View> parts, const StripContext& c) {
    const auto shape = ui::Shape::roundedRectangle(11 * c.s, ui::CornerStyle::continuous);
    return ui::HStack({.spacing = 0}, std::move(parts))
        .background(shape.fill(c.w.hairline()))
        .clipShape(shape)
        .overlay(shape.strokeBorder(c.w.wash(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

// A joined button shares its tile with a second one, which changes how its selection is drawn.
ui::View sectionButton(const QuickPanelView::CompactSection& section, bool joined, const StripContext& c) {
    const auto& st = *c.state;
    const bool selected = st.flyout().get() == section.kind;
    const std::size_t count = QuickCompactActions::itemCount(section.kind, st);
    std::vector<ui::View> label{
        ui::Image::system(section.icon).font(c.type.regular13()).foreground(selected ? c.w.accent() : c.w.ink7())};
    // An empty section shows its icon alone, without a 0.
    if (count >= 1) {
        label.push_back(ui::Text::verbatim(std::to_string(count))
                            .font(c.type.medium11())
                            .foreground(selected ? c.w.accent() : c.w.ink6())
                            .accessibilityIdentifier("quick-panel-strip-count." +
                                                     std::string(QuickMenuSections::rawName(section.kind))));
    }
    const ui::Color fill = selected ? c.w.accentLine() : ui::Color::clear();
    ui::View framed = ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 3 * c.s}, std::move(label))
                          .frame(c.menu.fit.unit, 44 * c.s);
    // Beside another button the selection is a rounded patch inset by 4 points, so it marks only
    // its own half. A button that fills its tile alone takes a plain rectangle, which the tile's
    // clip rounds.
    framed = joined ? framed.background(ui::Shape::roundedRectangle(8 * c.s, ui::CornerStyle::continuous)
                                            .fill(fill)
                                            .padding(4 * c.s))
                    : framed.background(ui::Shape::rectangle().fill(fill));
    // The content shape lets the whole frame take clicks, including the empty area around the icon
    // and the number.
    ui::View button = ui::Button(framed.contentShape(ui::Shape::rectangle()),
                                 QuickCompactParts::opensFlyout(c.state, section.kind))
                          .help(section.title.resolved())
                          .accessibilityLabel(QuickCompactParts::sectionLabel(section, st));
    button = button.accessibilitySelected(selected);
    return QuickCompactParts::reportsHover(QuickCompactParts::reportsTrigger(std::move(button), section.kind), c.state, section.kind)
        .accessibilityIdentifier("quick-panel-strip-section." + std::string(QuickMenuSections::rawName(section.kind)));
}

// The text of the wide insert-last tile: the part that did not reach its field, else the dictation.
InterfaceText insertLastText(const QuickPanelState& st) {
    // The undelivered rest goes first, marked by a leading ellipsis as the continuation of text
    // already inserted. It is trimmed before that, so a rest that begins with a space leaves no
    // gap after the ellipsis.
    if (const auto& rest = st.lastDictationRest.get()) {
        return InterfaceText::verbatim("…" +
                                       QuickPanelSectionParts::previewLine(platform::Text::trimmed(*rest)));
    }
    if (const auto& last = st.lastDictation.get()) {
        return InterfaceText::verbatim(QuickPanelSectionParts::previewLine(*last));
    }
    return TableText{"quick.insertLast.none", "Нет надиктовки для вставки"};
}

// The width comes from the fit, which does not depend on there being a dictation, so the strip
// keeps its arrangement either way. Without a dictation the tile stays in place, dimmed and
// disabled.
ui::View insertLastTile(const StripContext& c) {
    const auto& st = *c.state;
    const bool hasLast = st.lastDictation.get().has_value();
    const bool wide = c.menu.fit.showsPreview;
    const double width = c.menu.fit.insertWidth;
    const ui::Color glyph = c.w.dark && !c.w.unified() ? quickPanelDarkAccent : c.w.accent();
    const double s = c.s;
    // The label may run after this function has returned, so it works on copies, with the text
    // settled once here. Naming w and type as captures keeps the context itself out of the copy,
    // and with it a strong pointer to the state and a reference to the menu.
    auto label = [=, w = c.w, type = c.type,
                  text = wide ? insertLastText(st) : InterfaceText()](bool hovered) {
        std::vector<ui::View> parts{InsertAtCursorGlyph{s, glyph}.view()};
        if (wide) {
            parts.push_back(ui::Text(text)
                                .font(type.medium13())
                                .foreground(hasLast ? w.ink6() : w.ink7())
                                .lineLimit(1)
                                .truncationMode(ui::TruncationMode::tail)
                                .accessibilityIdentifier("quick-panel-strip-insert-last.text"));
        }
        const auto shape = ui::Shape::roundedRectangle(8 * s, ui::CornerStyle::continuous);
        // The button is 4 points narrower than its slot and gets them back as trailing padding: a
        // slot of 100 at scale 1 holds a button of 96. With 36 of 44 points in height, that leaves
        // 4 above, below and behind it. The lower bound of 0 keeps a slot under 4 points from
        // giving a negative width.
        return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 7 * s}, std::move(parts))
            .padding(ui::EdgeInsets::horizontal(wide ? 10 * s : 0))
            .frame(std::max(width - 4 * s, 0.0), 36 * s, wide ? ui::Alignment::leading() : ui::Alignment::center())
            .background(shape.fill(w.accent().opacity(hovered && hasLast ? 0.28 : 0.16)))
            .overlay(shape.strokeBorder(w.accent().opacity(0.42), {.lineWidth = 0.5}).allowsHitTesting(false))
            .padding({.trailing = 4 * s})
            .frame(width, 44 * s);
    };
    // A strip built without a controller still draws, and the press then does nothing. The pointer
    // is not owned, so the controller must outlive the views that hold this action.
    ui::View tile = ui::View(CompactHoverButton{[owner = c.controller] {
                                                    if (owner) {
                                                        owner->pasteLastDictation();
                                                    }
                                                },
                                                label})
                        .opacity(hasLast ? 1 : QuickCompactActions::unavailableOpacity)
                        .disabled(!hasLast)
                        .help(QuickCompactActions::insertLastTitle(st))
                        .accessibilityLabel(QuickCompactActions::insertLastTitle(st));
    // The tile reports as history because it shares that section's tile, and passes false so that
    // the section button's frame remains the tile frame. Its hover has a handler of its own in the
    // state, not the one for flyout triggers.
    tile = QuickCompactParts::reportsTrigger(std::move(tile), StripKind::history, false)
               .onHover([weak = std::weak_ptr(c.state)](bool inside) {
                   if (const auto held = weak.lock()) {
                       held->hoverInsertLast(inside);
                   }
               });
    return tile.accessibilityIdentifier("quick-panel-strip-insert-last");
}

// The recording flag is read once for each run of the body and copied into the label, so glyph,
// fill and outline agree.
ui::View recordTile(const StripContext& c) {
    const bool recording = c.state->meetingRecording.get();
    const double s = c.s;
    const double width = c.menu.fit.unit;
    auto label = [=, w = c.w](bool hovered) {
        const auto shape = ui::Shape::roundedRectangle(8 * s, ui::CornerStyle::continuous);
        // Recording shows in the warm colour without any hover, which only raises its opacity from
        // 0.18 to 0.3.
        const ui::Color fill = recording ? w.warm().opacity(hovered ? 0.3 : 0.18)
                                         : (hovered ? w.accentLine() : ui::Color::white().opacity(0.04));
        const ui::Color outline = recording ? w.warm().opacity(0.5) : w.ink7().opacity(0.16);
        return RecordGlyph{recording, s, recording ? w.warm() : w.accent()}
            .view()
            .frame(std::max(width - 4 * s, 0.0), 36 * s)
            .background(shape.fill(fill))
            .overlay(shape.strokeBorder(outline, {.lineWidth = 0.5}).allowsHitTesting(false))
            .padding({.trailing = 4 * s})
            .frame(width, 44 * s);
    };
    const std::string title = QuickCompactActions::meetingTitle(*c.state);
    // Locking the pointer keeps the state alive until the toggle returns.
    ui::View tile = ui::View(CompactHoverButton{[weak = std::weak_ptr(c.state)] {
                                                    if (const auto held = weak.lock()) {
                                                        QuickPanelRowActions::toggleMeetingRecording(held);
                                                    }
                                                },
                                                label})
                        .help(title)
                        .accessibilityLabel(title);
    // The kind differs from that of the meetings button in the same tile, so hover and aim can
    // tell the two halves apart.
    return QuickCompactParts::reportsHover(QuickCompactParts::reportsTrigger(std::move(tile), StripKind::recordMeeting), c.state,
                        StripKind::recordMeeting)
        .accessibilityIdentifier("quick-panel-strip-record");
}

// One icon button after the divider. The kind names the flyout that hovering and the details
// action refer to, while the action is what a press does; the two may differ, as for settings.
struct IconControl {
    std::string icon;
    std::string title;
    StripKind kind;
    std::optional<bool> active; // none: lit while hovered
    std::function<void()> action;
    std::string id;
};

ui::View iconControl(const IconControl& control, const StripContext& c) {
    const double s = c.s;
    // Icon and active flag are captured by name, so the label copies neither the whole control
    // with its action nor the context.
    auto label = [=, w = c.w, type = c.type, icon = control.icon, active = control.active](bool hovered) {
        // A given flag fixes the icon's colour even when it is false; hovering then changes only
        // the background.
        const bool lit = active ? *active : hovered;
        return ui::Image::system(icon)
            .font(type.regular13())
            .foreground(lit ? w.accent() : w.ink7())
            .frame(28 * s, 44 * s)
            .background(ui::Shape::roundedRectangle(8 * s, ui::CornerStyle::continuous)
                            .fill(hovered ? w.accentLine() : ui::Color::clear())
                            .padding({.top = 6 * s, .leading = s, .bottom = 6 * s, .trailing = s}));
    };
    // The aim is cancelled before the action, which may open a flyout or a window of its own while
    // the pointer's aim is still held.
    ui::View button = ui::View(CompactHoverButton{[weak = std::weak_ptr(c.state), action = control.action] {
                                                      if (const auto held = weak.lock()) {
                                                          held->cancelFlyoutAim();
                                                      }
                                                      // Calling an empty std::function would throw, so a
                                                      // control without an action only cancels the aim.
                                                      if (action) {
                                                          action();
                                                      }
                                                  },
                                                  label})
                          .help(control.title)
                          .accessibilityLabel(control.title);
    button = QuickCompactParts::offersDetails(std::move(button), c.state, control.kind);
    return QuickCompactParts::reportsHover(QuickCompactParts::reportsTrigger(std::move(button), control.kind), c.state, control.kind)
        .accessibilityIdentifier(control.id);
}

// The controls after the divider, in order; the wings use the same titles, kinds and actions.
std::vector<IconControl> stripControls(const StripContext& c) {
    const auto& st = *c.state;
    // Copied out so that the actions below capture the pointer and not the context, which is gone
    // by the time they run.
    QuickPanelController* owner = c.controller;
    // Borrowing the context is enough here, because this helper is called only inside the
    // function; the closure it returns holds what it needs itself.
    const auto opens = [&](StripKind kind) { return QuickCompactParts::opensFlyout(c.state, kind); };
    std::vector<IconControl> controls;
    // Keep-awake and feedback depend on the features, while settings and power are added in every
    // case, so the list has two to four entries. The fit is computed from a button count for the
    // same features; a control added here needs room there too.
    if (c.menu.features.keepAwake) {
        controls.push_back({"zzz", QuickCompactActions::keepAwakeTitle(st), StripKind::keepAwake, st.awakeOn.get(),
                            opens(StripKind::keepAwake), "quick-panel-strip-keep-awake"});
    }
    if (c.menu.features.feedback) {
        controls.push_back({"ladybug", QuickCompactActions::feedbackTitle(), StripKind::feedback, std::nullopt,
                            [owner] {
                                if (owner) {
                                    owner->openFeedback();
                                }
                            },
                            "quick-panel-strip-feedback"});
    }
    controls.push_back({"gearshape", QuickCompactActions::settingsTitle(), StripKind::quickSettings, std::nullopt,
                        [owner] {
                            if (owner) {
                                owner->openSettings();
                            }
                        },
                        "quick-panel-strip-settings"});
    // Power and keep-awake pass a flag, so their icons show a state; feedback and settings pass
    // none and light up on hover.
    controls.push_back({"power", QuickCompactActions::powerTitle(), StripKind::power,
                        QuickCompactActions::powerActive(st), opens(StripKind::power), "quick-panel-strip-power"});
    return controls;
}

} // namespace

ui::View QuickPanelStrip::body(ui::Context& context) const {
    const bool dark = context.environment().colorScheme == ui::ColorScheme::dark;
    // The menu is a member of the strip, so the context's reference to it holds for the whole
    // body.
    const StripContext c{state, controller, Water(dark, MarletMaterialPalette::current(), false), layout.geometryScale,
                         QuickPanelTypography{layout.typographyScale}, menu};
    const double s = c.s;
    std::vector<ui::View> tiles;
    for (const auto& section : menu.sections) {
        // Insert-last has no section of its own: it rides in the history tile and appears only
        // when the menu lists history.
        if (section.kind == StripKind::history) {
            tiles.push_back(stripTile({sectionButton(section, true, c), insertLastTile(c)}, c));
        } else if (section.kind == StripKind::meetings && menu.record) {
            // Without a record button the meetings section falls through to a plain tile of its
            // own.
            tiles.push_back(stripTile({sectionButton(section, true, c), recordTile(c)}, c));
        } else {
            tiles.push_back(stripTile({sectionButton(section, false, c)}, c));
        }
    }
    std::vector<ui::View> row{ui::HStack({.spacing = 5 * s}, std::move(tiles)),
                              ui::Shape::rectangle().fill(c.w.wash()).frame(0.5, 28 * s).frame(9 * s, std::nullopt)};
    for (const IconControl& control : stripControls(c)) {
        ui::View view = iconControl(control, c);
        // An unusable keep-awake control is dimmed but not disabled, so it still takes hover and
        // presses.
        if (control.kind == StripKind::keepAwake) {
            view = view.opacity(state->awakeUsable.get() ? 1 : QuickCompactActions::unavailableOpacity);
        }
        row.push_back(std::move(view));
    }
    // No spacing is added here: each control brings its own 28-point frame and the divider its own
    // slot.
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0}, std::move(row))
        .padding(8 * s)
        .accessibilityIdentifier("quick-panel-strip");
}

} // namespace marlet
