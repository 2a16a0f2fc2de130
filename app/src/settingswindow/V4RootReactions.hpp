#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Subscription.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"

#include <vector>

namespace marlet {

class PrefsWindow;

// How the settings root keeps its interface state in step with the model while it lives: an
// unavailable page gives way to home, the keep-awake mark follows the switch, the new-achievements
// mark the statistics, the account summary the sign-in; a page change closes the overlay and asks
// the controller for what the new page shows. Without a controller only what needs none happens.
// Main thread.
class V4RootReactions {
public:
    V4RootReactions(PrefsState& st, V4State& v4, PrefsWindow* ctl);
    V4RootReactions(const V4RootReactions&) = delete;
    V4RootReactions& operator=(const V4RootReactions&) = delete;

    // Each time the root comes on screen.
    void shown();

    // Writes home in place of a page this Mac cannot offer; nothing when the page stays.
    void normalizePage();
    void refreshStatsBadge();
    void refreshAccountInfo();

private:
    void pageChanged(V4Page page);
    void enabledInputSourcesChanged();
    void checkCodexIfShown(V4Page page);

    PrefsState& st_;
    V4State& v4_;
    PrefsWindow* ctl_;
    V4Page lastPage_;
    std::vector<platform::ui::Subscription> subscriptions_;
    platform::NotificationCenter::Token inputSources_;
};

} // namespace marlet
