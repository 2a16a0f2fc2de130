#pragma once

namespace marlet {

// The layout switcher.
class LayoutSwitcher {
public:
    static LayoutSwitcher& shared();
    // Starts the application-activation observer and its watchers.
    void startObservers();
};

// Follows changes of the selected input source for the layout switcher.
namespace InputSourceWatch {
void start(LayoutSwitcher& switcher);
} // namespace InputSourceWatch

// The layout switcher's work on the app's own text fields.
class OwnFieldLayout {
public:
    static OwnFieldLayout& shared();
    void start();
};

} // namespace marlet
