#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Local.hpp"

namespace marlet {

class PrefsWindow;

// The settings window's router: the view of the state's page alone. A page this Mac cannot offer
// shows the home page in its place.
namespace V4PageRouter {

// The page to show for the state's page.
V4Page shownPage(const V4State& v4, const PrefsState& st);
ui::View pageView(V4Page page, PrefsState& st, V4State& v4, V4Local& local, PrefsWindow* ctl,
                  const V4Palette& p);

} // namespace V4PageRouter

// The routed page as a view of its own: what the page reads rebuilds it alone, and a root rebuilt
// for anything else leaves it as it is.
struct V4RoutedPage {
    V4Page page = V4Page::home;
    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4Local* local = nullptr;
    PrefsWindow* ctl = nullptr;
    V4Palette p;

    bool operator==(const V4RoutedPage&) const = default;
    ui::View body() const;
};

} // namespace marlet
