/*
 * Builds the Layout auto-fix page from a hero with an example, a group that sets the automatic
 * switch beside the manual shortcut, and a link to the exceptions. The counts on the link come
 * from the settings state at each build. Following the link only changes the current page in the
 * shared page state.
 */
#include "common/V4Text.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/kit/V4LinkRow.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/illustrations/V4LayoutExample.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

ui::View V4Pages::layoutHeroExample() const {
    return V4LayoutExample{p};
}

ui::View V4Pages::layoutExceptionsLink() const {
    // Plain counts: a number and a dot read the same in every language.
    return V4LinkRow{.label = V4Text("Layout exceptions"),
                     .hint = V4Text("Apps and words where Marlet leaves the layout alone"),
                     .value =
                         InterfaceText::verbatim(std::to_string(st->layoutExcludedApps.get().size()) + " · " +
                                                 std::to_string(st->layoutWordExclusions.get().size())),
                     .chevron = V4Icon::chev,
                     .p = p,
                     .action = [state = v4] { state->setPage(V4Page::exclusions); }};
}

ui::View V4Pages::layout() const {
    std::vector<ui::View> groups;
    groups.push_back(featureHero(
        V4Icon::abc, V4HomeCopy::typeWithoutCheckingLayout(),
        V4Text("If you type in the wrong layout, Marlet fixes the word and switches your keyboard."),
        layoutHeroExample()));
    // Both closures capture nothing and receive the state or the page as an argument, so the
    // switch reads and toggles whatever it is handed at that time. The manual shortcut stays
    // listed even when the automatic fix is off.
    groups.push_back(group(
        std::nullopt,
        {row(V4Text("Fix the layout automatically"), std::nullopt,
             switchControl([](const PrefsState& state) { return state.layoutEnabled.get(); },
                           [](const V4Pages& page) {
                               if (page.ctl) {
                                   page.ctl->toggleLayoutSwitcher();
                               }
                           })
                 .accessibilityIdentifier("prefs-layout-enabled")),
         row(V4Text("Convert the layout manually"),
             V4Text("The selection or the word before the cursor. ⌘Z undoes it."), convertWordKeycap())}));
    groups.push_back(group(std::nullopt, {layoutExceptionsLink()}));
    return frame(V4Text("Layout auto-fix"), std::move(groups));
}

} // namespace marlet
