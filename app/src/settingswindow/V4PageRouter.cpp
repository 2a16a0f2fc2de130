/*
 * Turns the page held in the window state into the view to show. shownPage first settles which
 * page that is, and the root puts the answer into a V4RoutedPage, whose body calls pageView to
 * build that one page. Nothing here writes the state, so the stored page can differ from the shown
 * one until V4RootReactions corrects it.
 */
#include "settingswindow/V4PageRouter.hpp"

#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/V4PageAvailability.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "settingswindow/home/V4HomePage.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"

namespace marlet::V4PageRouter {

// With improve stored and punctuationAvailable false this answers home, while v4.page() still says
// improve.
V4Page shownPage(const V4State& v4, const PrefsState& st) {
    return isPageAvailable(v4.page(), st) ? v4.page() : V4Page::home;
}

// Takes the page as given and checks no availability, so callers pass it through shownPage first.
// The view gets the addresses of st, v4 and local, which therefore have to outlive it; ctl may be
// null.
ui::View pageView(V4Page page, PrefsState& st, V4State& v4, V4Local& local, PrefsWindow* ctl,
                  const V4Palette& p) {
    const V4Pages pages{&st, &v4, &local, ctl, p};
    switch (page) {
    case V4Page::home:
        return V4HomePage{
            &st, &v4, ctl, p, V4RootStatistics::model(st), local.mode() == DictationInputMode::toggle};
    case V4Page::keys:
        return pages.keys();
    case V4Page::history:
        return pages.history();
    case V4Page::dictation:
        return pages.dictation();
    case V4Page::commands:
        return pages.commands();
    case V4Page::improve:
        return pages.improve();
    case V4Page::layout:
        return pages.layout();
    case V4Page::meetings:
        return pages.meetings();
    case V4Page::awake:
        return pages.awake();
    case V4Page::words:
        return pages.words();
    case V4Page::exclusions:
        return pages.exclusions();
    case V4Page::general:
        return pages.general();
    case V4Page::stats:
        return V4StatsPage{&st, &v4, p};
    case V4Page::appearance:
        return pages.appearance();
    case V4Page::privacy:
        return pages.privacy();
    case V4Page::account:
        return pages.account();
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point at
    // a page added without a case; until then such a page would be an empty view.
    return ui::View(); // every page is a case above
}

} // namespace marlet::V4PageRouter

namespace marlet {

ui::View V4RoutedPage::body() const {
    (void)st->changes(); // a change sent without a field rebuilds the page
    return V4PageRouter::pageView(page, *st, *v4, *local, ctl, p);
}

} // namespace marlet
