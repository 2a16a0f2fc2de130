/*
 * Builds the content of an action flyout for one kind from the published values of
 * QuickPanelState. The body function makes the colours and the Pieces, fetches the view's Local,
 * sets up the height watches once and hands over to content, which picks the rows. Row actions
 * hold the state weakly and the controller as a plain pointer; the settings switches call their
 * feature and then store what it reports. A change of a watched value queues a relayout on the
 * main queue, so that an open panel takes the new height.
 */
#include "quick/CompactActionDetails.hpp"

#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Transaction.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelKeepAwakeBlock.hpp"
#include "quick/QuickShortcutKeyTile.hpp"

namespace marlet {

namespace ui = platform::ui;
using DetailsKind = QuickPanelState::FlyoutKind;

namespace {

constexpr double detailsToggleFlip = 0.18;

// Calls `changed` on a later turn whenever one of the values the details' height follows is set to
// something new.
template <class T>
ui::Subscription watchDetailsValue(const ui::Published<T>& value, const std::function<void()>& changed) {
    // The last value sits behind a shared pointer because the callback is not mutable and could
    // not assign to a captured copy. Setting an equal value again, such as false over false, is
    // filtered out here.
    return value.observe([changed, last = std::make_shared<T>(value.get())](const T& now) {
        if (!(*last == now)) {
            *last = now;
            changed();
        }
    });
}

// The subscriptions stay in local.watches, while local.watched keeps the observed state alive and
// tells body that they exist. The closures share one plain controller pointer, which may be null,
// as scheduleRelayout checks it.
void watchDetailsHeight(CompactActionDetails::Local& local, const std::shared_ptr<QuickPanelState>& state,
                        QuickPanelController* controller) {
    local.watched = state;
    const auto relayout = [controller] { CompactActionDetails::scheduleRelayout(controller); };
    local.watches.push_back(watchDetailsValue(state->pausedLeft, relayout));
    local.watches.push_back(watchDetailsValue(state->awakeOn, relayout));
    local.watches.push_back(watchDetailsValue(state->awakeWarning, relayout));
    local.watches.push_back(watchDetailsValue(state->meetingRecording, relayout));
    local.watches.push_back(watchDetailsValue(state->feedbackStep, relayout));
}

// One cell of the two flexible columns, spoken as one element.
ui::View shortcutTileCell(const QuickShortcutKeyTile& tile, const std::string& spoken) {
    // The open upper width lets the two cells of a row stretch to fill it, whatever the length of
    // their titles.
    return ui::View(tile)
        .frame({.minWidth = 10, .maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .accessibilityContainer()
        .accessibilityLabel(spoken);
}

} // namespace

// --- Pieces.

ui::View CompactActionDetails::Pieces::makeTitle(const InterfaceText& text,
                                                 std::optional<ui::Color> colour) const {
    // A given colour replaces the default ink, as the warnings do with warm(). The text takes the
    // offered width but insists on its full height, so a long hint wraps instead of being cut off.
    const double s = layout.geometryScale;
    return ui::Text(text)
        .font(QuickPanelTypography{layout.typographyScale}.regular12())
        .foreground(colour.value_or(w.ink7()))
        .lineSpacing(2.5 * s)
        .fixedSize(false, true)
        .padding({.top = 4 * s, .bottom = 4 * s});
}

ui::View CompactActionDetails::Pieces::makeCaption(const InterfaceText& text) const {
    return ui::Text(text)
        .font(QuickPanelTypography{layout.typographyScale}.medium11())
        .foreground(w.ink8())
        .fixedSize(false, true)
        .padding({.top = 4 * layout.geometryScale});
}

ui::View CompactActionDetails::Pieces::makeDivider() const {
    const double s = layout.geometryScale;
    // The line stays 0.5 thick at any scale; the padding around it grows with the layout.
    return ui::Shape::rectangle()
        .fill(w.wash())
        .frame({.maxWidth = ui::infinity, .minHeight = 0.5, .maxHeight = 0.5})
        .padding({.top = 4 * s, .bottom = 4 * s});
}

ui::View CompactActionDetails::Pieces::actionRow(const InterfaceText& title, const std::string& icon,
                                                 bool selected, bool disclosure, std::function<void()> action,
                                                 const std::string& id) const {
    const double s = layout.geometryScale;
    const QuickPanelTypography type{layout.typographyScale};
    // The init capture copies the colours into the closure. A plain [=] would capture this for the
    // member, and Pieces is a local of body, which may be gone when the row calls label. The
    // reference parameters title and icon are copied by [=] as well.
    auto label = [=, w = w] {
        std::vector<ui::View> parts{
            ui::Image::system(icon)
                .font(type.regular13())
                .foreground(selected ? w.accent() : w.ink7())
                .frame(16 * s, std::nullopt),
            ui::Text(title).font(type.regular15()).foreground(w.ink6()).lineLimit(2),
            // The stack shares its room evenly: the spacer takes only what the title leaves.
            ui::Spacer(0).layoutPriority(-1)};
        if (disclosure) {
            parts.push_back(ui::Image::system("chevron.right").font(type.medium11()).foreground(w.ink8()));
        }
        return ui::Group(std::move(parts));
    };
    ui::View row = ui::View(HoverRow{w, QuickPanelMetrics::k31, std::move(action), label})
                       .background(ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous)
                                       .fill(selected ? w.accentLine() : ui::Color::clear()))
                       .accessibilityLabel(title.resolved())
                       .accessibilityIdentifier(id);
    return row.accessibilitySelected(selected);
}

// Only the switch is wrapped in a button here, not the label. It is drawn from the value read now,
// while a click reads the binding again and negates that, so a row drawn earlier still flips the
// current value. The suffix keeps the switch's identifier apart from the row's:
// details.autoLayout.switch beside details.autoLayout.
ui::View CompactSettingsToggleStyle::makeBody(ui::View label, ui::Binding<bool> value,
                                              const std::string& id) const {
    const bool on = value.get();
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                      {std::move(label), ui::Button(ui::View(Sw{on, w}), [value] {
                                             ui::withAnimation(ui::Animation::easeOut(detailsToggleFlip),
                                                               [&] { value.set(!value.get()); });
                                         }).accessibilityIdentifier(id + ".switch")});
}

ui::View CompactActionDetails::Pieces::toggleRow(const InterfaceText& title, const std::string& icon,
                                                 const std::optional<InterfaceText>& subtitle,
                                                 ui::Binding<bool> value, const std::string& id) const {
    const double s = layout.geometryScale;
    const QuickPanelTypography type{layout.typographyScale};
    std::vector<ui::View> parts{ui::Image::system(icon)
                                    .font(type.regular12())
                                    .frame(14 * s, std::nullopt)
                                    .foreground(w.ink().opacity(0.7)),
                                ui::Text(title).font(type.regular15()).foreground(w.ink()).lineLimit(1)};
    // When room is short the title is served first, then the subtitle at -1, then the spacer at
    // -2, which keeps at least 4 scaled points.
    if (subtitle) {
        parts.push_back(
            ui::Text(*subtitle).font(type.regular12()).foreground(w.ink3()).lineLimit(1).layoutPriority(-1));
    }
    parts.push_back(ui::Spacer(4 * s).layoutPriority(-2));
    // Read before value is moved into the style, since the accessibility value below still needs
    // it.
    const bool on = value.get();
    return CompactSettingsToggleStyle{w}
        .makeBody(
            ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 9 * s}, std::move(parts)),
            std::move(value), id)
        .padding(ui::EdgeInsets::horizontal(6 * s))
        .frame({.minHeight = 29 * s, .maxHeight = 29 * s})
        .accessibilityLabel(title.resolved())
        .accessibilityValue(on ? "on" : "off")
        .accessibilityIdentifier(id);
}

ui::View CompactActionDetails::Pieces::shortcutTile(const InterfaceText& title,
                                                    const std::optional<ShortcutBinding>& binding) const {
    // The closure holds its own copy of the binding, because the reference may not outlive this
    // call.
    return shortcutTileCell(
        QuickShortcutKeyTile{ShortcutBinding::keycap(binding).glyph, title,
                             InterfaceText::written([binding] { return ShortcutBinding::label(binding); }), w,
                             layout},
        title.resolved() + ", " + ShortcutBinding::displayLabel(binding));
}

// --- Titles and relayout.

std::string CompactActionDetails::hoursTitle(int hours) {
    // Zero or less means no limit: 2 gives a title with 2 hours, 0 the unlimited one.
    return hours > 0 ? Localization::format("quick.actions.hours", "%d ч", {static_cast<std::int64_t>(hours)})
                     : Localization::string("quick.actions.unlimited", "Без ограничения");
}

std::string CompactActionDetails::pauseTitle(int minutes) {
    // Integer division cuts to whole hours: of the pause options, 15 stays in minutes, 60 gives 1
    // and 300 gives 5. A value such as 90 would also show 1, so options from 60 up should be
    // multiples of 60.
    return minutes >= 60 ? Localization::format("quick.actions.pauseHours", "Пауза на %d ч",
                                                {static_cast<std::int64_t>(minutes / 60)})
                         : Localization::format("quick.actions.pauseMinutes", "Пауза на %d мин",
                                                {static_cast<std::int64_t>(minutes)});
}

// The reason is captured as a view, not copied, so its characters must outlive the queued call;
// both reason constants of the class are literals and do.
void CompactActionDetails::scheduleRelayout(QuickPanelController* controller, std::string_view reason) {
    if (!controller) {
        return;
    }
    // After the current view update, so that the panel measures the details' new height.
    controller->runOnMainQueue([controller, reason] { controller->relayoutIfOpen(reason); });
}

// --- Rows.

ui::View CompactActionDetails::keepAwakeRows(const Pieces& pieces) const {
    const auto& st = *state;
    std::vector<ui::View> rows;
    const InterfaceText& hint = st.awakeHint.get();
    // An empty hint is replaced by a standing prompt, so the group starts with a text either way.
    rows.push_back(pieces.makeTitle(hint.resolved().empty()
                                        ? InterfaceText(TableText{"quick.actions.awakeDuration",
                                                                  "Выберите, сколько Mac не будет засыпать."})
                                        : hint));
    const bool on = st.awakeOn.get();
    const bool usable = st.awakeUsable.get();
    const auto& services = QuickPanelCardServices::shared().keepAwake;
    const std::weak_ptr weak(state);
    QuickPanelController* owner = controller;
    for (const int hours : services.hourChoices) {
        // A row is marked when keep-awake is on and its hours match, so with keep-awake off no row
        // has a checkmark, whatever awakeHours holds.
        const bool selected = on && st.awakeHours.get() == hours;
        rows.push_back(pieces
                           .actionRow(
                               InterfaceText::written([hours] { return hoursTitle(hours); }),
                               selected ? "checkmark" : "clock", selected, false,
                               [weak, owner, hours] {
                                   // The row's closure may outlast the panel's state; in that case
                                   // neither the duration nor keep-awake is touched.
                                   const auto held = weak.lock();
                                   if (!held) {
                                       return;
                                   }
                                   if (const auto& setHours =
                                           QuickPanelCardServices::shared().keepAwake.setHours) {
                                       // The duration goes to the service and the state before
                                       // keep-awake is switched on, so that turning it on finds
                                       // the chosen hours. The service callback may be unset, and
                                       // then the state alone gets them.
                                       setHours(hours);
                                   }
                                   held->awakeHours.set(hours);
                                   if (owner) {
                                       QuickPanelKeepAwake::setKeepAwake(held, *owner, true);
                                   }
                               },
                               "details.awake." + std::to_string(hours))
                           .disabled(!usable));
    }
    // This row appears while keep-awake is on and, unlike the hour rows, does not depend on
    // usable, so keep-awake can be ended even when it could not be started.
    if (on) {
        rows.push_back(pieces.actionRow(
            TableText{"quick.actions.allowSleep", "Разрешить сон"}, "moon", false, false,
            [weak, owner] {
                if (const auto held = weak.lock(); held && owner) {
                    QuickPanelKeepAwake::setKeepAwake(held, *owner, false);
                }
            },
            "details.awake.allowSleep"));
    }
    // The warning row comes and goes with its text, which changes the height; awakeWarning is
    // among the watched values for that.
    if (const InterfaceText& warning = st.awakeWarning.get(); !warning.resolved().empty()) {
        rows.push_back(pieces.makeTitle(warning, pieces.w.warm()));
    }
    return ui::Group(std::move(rows));
}

ui::View CompactActionDetails::quickSettingsRows(const Pieces& pieces) const {
    const double s = screenLayout.geometryScale;
    const auto& st = *state;
    const std::weak_ptr weak(state);
    auto layoutSwitch = ui::Binding<bool>(
        [weak] {
            const auto held = weak.lock();
            // Reads as off once the state is gone.
            return held && held->layoutOn.get();
        },
        [weak](bool on) {
            auto& switcher = LayoutSwitcher::shared();
            switcher.setEnabled(on);
            // The owner may keep it off: show what it did.
            if (const auto held = weak.lock()) {
                held->layoutOn.set(switcher.isEnabled());
            }
        });
    auto quickSwitch = ui::Binding<bool>(
        [weak] {
            const auto held = weak.lock();
            return held && held->quickOn.get();
        },
        [weak](bool on) {
            QuickActions::setEnabled(on);
            if (const auto held = weak.lock()) {
                // Reads the setting back, as the layout switch does, so a change that did not take
                // hold is not shown as made.
                held->quickOn.set(QuickActions::isEnabled());
            }
        });
    const auto tile = [&](const InterfaceText& title, const std::optional<ShortcutBinding>& binding) {
        return pieces.shortcutTile(title, binding);
    };
    const InterfaceText fixLayout = V4Text("Fix keyboard layout");
    // This gesture has no ShortcutBinding, so the cell is built directly, with a fixed glyph and a
    // spoken text of its own, instead of through shortcutTile.
    ui::View layoutFix = shortcutTileCell(
        QuickShortcutKeyTile{"⇧", fixLayout, V4Text("right ⇧ twice"), pieces.w, screenLayout},
        V4Text("Fix keyboard layout, double right Shift").resolved());
    ui::View grid =
        ui::VStack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = 6 * s},
            {ui::HStack({.spacing = 6 * s},
                        {tile(TableText{"quick.shortcut.dictation", "Диктовка"}, st.dictationKey.get())
                             .accessibilityIdentifier("details.tile.dictation"),
                         tile(TableText{"quick.shortcut.command", "Команда"}, st.commandKey.get())
                             .accessibilityIdentifier("details.tile.command")}),
             ui::HStack({.spacing = 6 * s},
                        {tile(TableText{"quick.actions.proofread", "Исправить текст"}, st.polishBinding.get())
                             .accessibilityIdentifier("details.tile.polish"),
                         std::move(layoutFix).accessibilityIdentifier("details.tile.layoutFix")})})
            .padding({.top = 4 * s, .bottom = 4 * s});
    return ui::Group(
        {pieces.toggleRow(TableText{"quick.actions.autoLayout", "Автопереключение раскладки"}, "keyboard",
                          std::nullopt, std::move(layoutSwitch), "details.autoLayout"),
         pieces.toggleRow(TableText{"quick.quickActions", "Быстрые действия"}, "selection.pin.in.out",
                          TableText{"quick.quickActions.hint", "при выделении"}, std::move(quickSwitch),
                          "details.quickActions"),
         pieces.makeDivider(), pieces.makeCaption(V4Text("Keyboard shortcut reminders")), std::move(grid)});
}

// The list kinds give an empty view. There is no default label, so a compiler that checks switches
// over enums can point to a kind without a case. The Local is passed on to the power and feedback
// rows alone.
ui::View CompactActionDetails::content(const Pieces& pieces, const std::shared_ptr<Local>& local) const {
    switch (kind) {
    case DetailsKind::history:
    case DetailsKind::cloudActions:
    case DetailsKind::clips:
    case DetailsKind::meetings:
        return {};
    case DetailsKind::recordMeeting:
        return state->meetingRecording.get()
                   ? pieces.makeTitle(TableText{"quick.actions.recording", "Идёт запись встречи"},
                                      pieces.w.warm())
                   : pieces.makeTitle(TableText{"quick.actions.recordReady",
                                                "Запись разговора и последующая расшифровка"});
    case DetailsKind::keepAwake:
        return keepAwakeRows(pieces);
    case DetailsKind::quickSettings:
        return quickSettingsRows(pieces);
    case DetailsKind::power:
        return powerRows(pieces, local);
    case DetailsKind::feedback:
        return feedbackRows(pieces, local);
    }
    return {};
}

ui::View CompactActionDetails::body(ui::Context& context) const {
    const bool dark = context.environment().colorScheme == ui::ColorScheme::dark;
    const Pieces pieces{Water(dark, MarletMaterialPalette::current(), false), screenLayout};
    // The context has to hand back the same Local at each pass: the focus, the watches and the
    // watched mark live in it.
    const std::shared_ptr<Local> local = context.state(std::make_shared<Local>()).get();
    // Without this check each pass would add five more subscriptions, and one change would queue
    // several relayouts.
    if (!local->watched) {
        watchDetailsHeight(*local, state, controller);
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {content(pieces, local)})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
}

} // namespace marlet
