/*
 * Builds a row with a wing of buttons on either side of a clear gap: menu sections on the left,
 * actions on the right. body() reads the state while it builds, so highlights, titles and dimming
 * show the values at that moment. Left buttons are made straight from the menu's sections, while
 * right ones are first listed as WingAction records and then turned into views by one loop. Both
 * sides go through the same trigger and hover reporting with a flyout kind, so a new button needs
 * a kind even if its click does something else.
 */
#include "quick/QuickPanelCompactStyles.hpp"

#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "quick/CompactHoverButton.hpp"
#include "quick/QuickCompactActions.hpp"
#include "quick/QuickMenuCompactMetrics.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelGlyphs.hpp"
#include "quick/QuickPanelRowActions.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;
using WingKind = QuickPanelState::FlyoutKind;

namespace {

// Used through back() for both the selected section on the left and the hovered button on the
// right, so a change alters both.
constexpr double wingSelectedFill = 0.22;

// One right-hand button before it becomes a view. The records below are filled by position, so a
// field added or moved here must be matched in every push_back.
struct WingAction {
    ui::View icon; // drawn in the colour the button gives it
    std::string title;
    // The flyout tied to hover and details, not always to the click: the insert button carries
    // history but pastes the last dictation.
    WingKind kind;
    bool active = false;
    // Opacity does not follow from this flag, so a record has to set both to look unavailable and
    // refuse clicks.
    bool enabled = true;
    double opacity = 1;
    std::function<void()> action;
    std::string id;
};

} // namespace

ui::View QuickPanelWings::body(ui::Context& context) const {
    const bool dark = context.environment().colorScheme == ui::ColorScheme::dark;
    const Water w(dark, MarletMaterialPalette::current(), false);
    const QuickPanelTypography type{layout.typographyScale};
    const double s = layout.geometryScale;
    // Width follows the scale and height follows the band: bandH 30 gives 24 at any scale, and
    // bandH 4 gives 0 instead of a negative frame.
    const double buttonW = s * QuickMenuCompactMetrics::rowHeight;
    // The band's own 6 points are not scaled.
    const double buttonH = std::max(bandH - 6, 0.0);
    // The panelHeight metric serves as a width here. Both wings get the same fixed width, which
    // keeps the gap in the middle however many buttons each side holds.
    const double wingW = s * QuickMenuCompactMetrics::panelHeight;
    const ui::Color edge = MarletMaterialPalette::currentPrimaryEdge();
    const auto& st = *state;
    // The closures written below hold the state weakly, so a button that is still alive does not
    // by itself keep the state alive.
    const std::weak_ptr weak(state);
    const auto back = [&](bool lit) {
        return ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous)
            .fill(lit ? w.accent().opacity(wingSelectedFill) : ui::Color::clear());
    };

    std::vector<ui::View> sections;
    for (const auto& section : menu.sections) {
        // Compared with the one flyout kind in the state, so opening another flyout moves the
        // highlight on the next build.
        const bool selected = st.flyout().get() == section.kind;
        ui::View button = ui::Button(ui::Image::system(section.icon)
                                         .font(type.regular13())
                                         .foreground(selected ? edge : quickPanelSilver)
                                         .frame(buttonW, buttonH)
                                         .background(back(selected))
                                         .contentShape(ui::Shape::rectangle()),
                                     QuickCompactParts::opensFlyout(state, section.kind))
                              .help(section.title.resolved())
                              .accessibilityLabel(QuickCompactParts::sectionLabel(section, st));
        // The identifier comes from the raw kind name and not the resolved title, so it stays the
        // same when the title text changes.
        sections.push_back(
            QuickCompactParts::reportsHover(QuickCompactParts::reportsTrigger(button.accessibilitySelected(selected),
                                                        section.kind),
                      state, section.kind)
                .accessibilityIdentifier("quick-panel-wing-section." +
                                         std::string(QuickMenuSections::rawName(section.kind))));
    }

    // Copied to a local so that the closures capture the pointer itself and not this. It does not
    // own the controller; with a null one, the insert and settings clicks do nothing.
    QuickPanelController* owner = controller;
    const auto opens = [&](WingKind kind) { return QuickCompactParts::opensFlyout(state, kind); };
    // Without a stored dictation the insert button is disabled and dimmed but still listed, so the
    // buttons after it keep their places.
    const bool hasLast = st.lastDictation.get().has_value();
    std::vector<WingAction> actions;
    actions.push_back({ui::Image::system("text.insert"), QuickCompactActions::insertLastTitle(st), WingKind::history,
                       false, hasLast, hasLast ? 1 : QuickCompactActions::unavailableOpacity,
                       [owner] {
                           if (owner) {
                               owner->pasteLastDictation();
                           }
                       },
                       "quick-panel-wing-insert-last"});
    if (menu.record) {
        // The dot's fill shows the recording state, warm while recording and accent otherwise;
        // active stays false either way.
        const ui::Color dot = st.meetingRecording.get() ? w.warm() : w.accent();
        actions.push_back({ui::Shape::circle().fill(dot).frame(8 * s, 8 * s), QuickCompactActions::meetingTitle(st),
                           WingKind::recordMeeting, false, true, 1,
                           [weak] {
                               if (const auto held = weak.lock()) {
                                   QuickPanelRowActions::toggleMeetingRecording(held);
                               }
                           },
                           "quick-panel-wing-record"});
    }
    if (menu.features.keepAwake) {
        // When keep-awake is unusable the button is only dimmed. It stays enabled, so a click
        // still goes to its flyout.
        actions.push_back({ui::Image::system("zzz"), QuickCompactActions::keepAwakeTitle(st), WingKind::keepAwake,
                           st.awakeOn.get(), true, st.awakeUsable.get() ? 1 : QuickCompactActions::unavailableOpacity,
                           opens(WingKind::keepAwake), "quick-panel-wing-keep-awake"});
    }
    actions.push_back({ui::Image::system("gearshape"), QuickCompactActions::settingsTitle(), WingKind::quickSettings,
                       false, true, 1,
                       [owner] {
                           if (owner) {
                               owner->openSettings();
                           }
                       },
                       "quick-panel-wing-settings"});
    actions.push_back({ui::Image::system("power"), QuickCompactActions::powerTitle(), WingKind::power,
                       QuickCompactActions::powerActive(st), true, 1, opens(WingKind::power), "quick-panel-wing-power"});

    std::vector<ui::View> right;
    for (WingAction& a : actions) {
        auto label = [=, icon = a.icon, active = a.active, accent = w.accent()](bool hovered) {
            // Active wins over hover: an active icon keeps the accent tone under the pointer, and
            // only the background changes.
            const ui::Color tone = active ? accent : (hovered ? edge : quickPanelSilver);
            return icon.font(type.regular13())
                .foreground(tone)
                .frame(buttonW, buttonH)
                .background(back(hovered))
                .contentShape(ui::Shape::rectangle());
        };
        // The pending aim is cancelled first, so the action, which may open a flyout itself, has
        // the last word on the state. The action runs even if the state is gone, so one that needs
        // it must check for itself.
        ui::View button = ui::View(CompactHoverButton{[weak, action = a.action] {
                                                          if (const auto held = weak.lock()) {
                                                              held->cancelFlyoutAim();
                                                          }
                                                          action();
                                                      },
                                                      label})
                              .opacity(a.opacity)
                              .disabled(!a.enabled)
                              .help(a.title)
                              .accessibilityLabel(a.title);
        // Added on this side only: a left-hand click already opens the flyout of its kind, while a
        // click here may do something else.
        button = QuickCompactParts::offersDetails(std::move(button), state, a.kind);
        right.push_back(QuickCompactParts::reportsHover(QuickCompactParts::reportsTrigger(std::move(button), a.kind), state, a.kind)
                            .accessibilityIdentifier(a.id));
    }

    // The row is 2 * wingW + notchW wide, with no spacing between the three parts. The left wing
    // aligns to its trailing edge and the right one to its leading edge, so both sets of buttons
    // sit against the gap and spare room falls at the outer ends.
    return ui::HStack({.spacing = 0},
                      {ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 2 * s}, std::move(sections))
                           .padding({.trailing = 6 * s})
                           .frame(wingW, std::nullopt, ui::Alignment::trailing())
                           .accessibilityIdentifier("quick-panel-wing-left"),
                       ui::Shape::rectangle().fill(ui::Color::clear()).frame(notchW, std::nullopt),
                       ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 2 * s}, std::move(right))
                           .padding({.leading = 6 * s})
                           .frame(wingW, std::nullopt, ui::Alignment::leading())
                           .accessibilityIdentifier("quick-panel-wing-right")})
        .accessibilityIdentifier("quick-panel-wings");
}

} // namespace marlet
