/*
 * Builds the Keep Mac awake page from the stay-awake values in st. awake() puts together the hero
 * with its on and off buttons, an error line and a status row when they apply, and then the
 * duration, display, battery and menu groups made by the smaller methods. Nothing here changes the
 * state directly: the actions call the window controller, do nothing when there is none, and the
 * page shows the outcome when it is next built.
 */
#include "common/Localization.hpp"
#include "common/TimeOfDay.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "stayawake/StayAwake.hpp"

namespace marlet {
namespace {

// The floor the label names while the floor is off: the one switching on stores.
constexpr int offeredBatteryFloor = 20;

} // namespace

// Shown while an arming runs or a sleep block outlived its service; only the orphan can be acted on.
ui::View V4Pages::awakeStatusRow() const {
    // Without an orphan this stays a default view, so the row carries the status text and no
    // buttons.
    ui::View control;
    if (st->stayAwakeOrphan.get()) {
        control = ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10},
                             {button(TableText{"prefs.stayAwake.keep", "Оставить запрет"},
                                     act(&PrefsWindow::rearmStayAwake), ButtonKind::small),
                              button(TableText{"prefs.stayAwake.fix", "Снять запрет"},
                                     act(&PrefsWindow::releaseOrphanedStayAwake), ButtonKind::primary)});
    }
    return row(reloadedText(st->stayAwakeStatus.get()), std::nullopt, std::move(control), std::nullopt, true);
}

ui::View V4Pages::awakeDurationChoice() const {
    std::vector<std::pair<std::int64_t, InterfaceText>> durations;
    for (const int hours : StayAwake::hourChoices) {
        // Zero hours stands for no time limit and is worded as Never; other values fill the
        // format, so 2 reads "2 h". The context tells this Never apart from the same word used
        // elsewhere.
        durations.emplace_back(hours, hours == 0
                                          ? InterfaceText(V4Text("Never").withContext("awake duration"))
                                          : argumentText(V4Text("%@ h"), std::to_string(hours)));
    }
    return V4Seg<std::int64_t>{.options = std::move(durations),
                               .value = st->stayAwakeHours.get(),
                               .p = p,
                               .pick = [c = ctl](const std::int64_t& hours) {
                                   if (c) {
                                       // The options are held as 64-bit numbers to match the
                                       // stored value. The cast back loses nothing, since each
                                       // option came from an int in hourChoices.
                                       c->setStayAwakeHours(static_cast<int>(hours));
                                   }
                               }};
}

ui::View V4Pages::awakeDisplayChoice() const {
    return V4Seg<bool>{.options = {{true, V4Text("Keep on")}, {false, V4Text("Let it sleep")}},
                       .value = st->stayAwakeKeepDisplay.get(),
                       .p = p,
                       .pick = [c = ctl](const bool& keep) {
                           if (c) {
                               c->setStayAwakeKeepDisplay(keep);
                           }
                       }};
}

// Switching the floor back on offers the usual floor, not the one used before.
ui::View V4Pages::awakeBatterySwitch() const {
    // The floor is copied at build time, so a flip acts on the value the switch was drawn with: a
    // drawn 35 sends 0, which means off, and a drawn 0 sends 20.
    const std::int64_t floor = st->stayAwakeFloor.get();
    return ui::View(V4Switch{.on = floor > 0,
                             .disabled = false,
                             .p = p,
                             .action =
                                 [c = ctl, floor] {
                                     if (c) {
                                         c->setStayAwakeBatteryFloor(floor > 0 ? 0 : offeredBatteryFloor);
                                     }
                                 }})
        .accessibilityIdentifier("prefs-stay-awake-battery");
}

ui::View V4Pages::awakeMenuRow() const {
    return switchRow(V4Text("Show in the Marlet menu"),
                     V4Text("Turn it on and off right from the Marlet menu"), st->stayAwakeMenuButton.get(),
                     &PrefsWindow::toggleStayAwakeMenuButton);
}

ui::View V4Pages::awake() const {
    // The "+1 hour" action passes an argument, which act() cannot do, so its lambda captures this
    // copy of the pointer. It does not capture the page, which is made afresh for each drawing and
    // may be gone when the button is pressed.
    PrefsWindow* const c = ctl;
    const bool on = st->stayAwakeOn.get();
    const bool usable = st->stayAwakeUsable.get();
    std::vector<ui::View> groups;

    InterfaceText title = V4Text("Your Mac stays awake while you work");
    if (on) {
        // An end time above 0 is a Unix time, shown as a time of day. Otherwise the Mac is kept
        // awake with no set end, and the title names no time.
        title = st->stayAwakeUntil.get() > 0
                    ? argumentText(V4Text("Your Mac stays awake until %@"),
                                   TimeOfDay::text(platform::Date::fromUnix(st->stayAwakeUntil.get())))
                    : InterfaceText(V4Text("Your Mac stays awake"));
    }
    std::vector<ui::View> actions;
    // Both main buttons run the same toggle, so their label has to follow the state read above.
    if (on) {
        actions.push_back(
            button(V4Text("Turn off"), act(&PrefsWindow::toggleStayAwake), ButtonKind::secondary));
        actions.push_back(button(
            V4Text("+1 hour"),
            [c] {
                if (c) {
                    c->setStayAwakeHours(1);
                }
            },
            ButtonKind::small));
    } else {
        actions.push_back(
            button(V4Text("Turn on now"), act(&PrefsWindow::toggleStayAwake), ButtonKind::primary));
        // The hint appears only while the menu item is switched on, since otherwise it would point
        // to something the menu does not show.
        if (st->stayAwakeMenuButton.get()) {
            actions.push_back(V4Font::styled(ui::Text(V4Text("or from the Marlet menu")), {.size = 12})
                                  .foreground(p.sec()));
        }
    }
    // Disabling and dimming the whole stack covers whichever buttons were added above, in the on
    // state and the off state alike.
    groups.push_back(featureHero(
        V4Icon::cup, std::move(title),
        V4Text("Long download, build, presentation or call? Your Mac stays "
               "awake for as long as you choose."),
        ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(actions))
            .disabled(!usable)
            .opacity(usable ? 1 : 0.45)));

    if (!st->stayAwakeError.get().empty()) {
        // Kept apart from the card below it as the page's groups keep apart from each other.
        groups.push_back(V4Font::styled(ui::Text(st->stayAwakeError.get()), {.size = 12.5})
                             .foreground(p.danger())
                             .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                             .accessibilityIdentifier("prefs-stay-awake-error")
                             .padding({.bottom = V4Group::spacing}));
    }

    // The status row has two causes: keeping awake is not usable, or a sleep block was orphaned.
    // The first alone gives only text; an orphan adds the two buttons, even when the hero's own
    // buttons are disabled.
    if (!usable || st->stayAwakeOrphan.get()) {
        groups.push_back(group(std::nullopt, {awakeStatusRow()}));
    }
    const bool keepDisplay = st->stayAwakeKeepDisplay.get();
    groups.push_back(
        group(V4Text("How long"),
              {row(V4Text("Turn off after"), std::nullopt, awakeDurationChoice()),
               row(V4Text("Display"),
                   keepDisplay ? V4Text("The display stays on — for presentations and reading")
                               : V4Text("The display sleeps while your Mac keeps working on downloads and "
                                        "builds"),
                   awakeDisplayChoice())},
              V4Text("Your Mac stays awake while the lid is open. With the lid closed, only on power with an "
                     "external display.")));
    const std::int64_t floor = st->stayAwakeFloor.get();
    // With the floor off the label names 20, the value that switching on would store: a stored 35
    // reads "below 35%" and a stored 0 reads "below 20%". For whole numbers this test agrees with
    // the switch's own floor > 0, so label and switch must change together.
    groups.push_back(group(V4Text("Battery"),
                           {row(argumentText(V4Text("Let Mac sleep below %@%% battery"),
                                             std::to_string(floor >= 1 ? floor : offeredBatteryFloor)),
                                V4Text("So the battery doesn’t die in your bag"), awakeBatterySwitch())}));
    // Besides the menu, this setting controls the hero's hint above, which goes away at the next
    // build once it is off.
    groups.push_back(group(std::nullopt, {awakeMenuRow()}));
    return frame(V4Text("Keep Mac awake"), std::move(groups));
}

} // namespace marlet
