#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutSwitcher.hpp"

namespace marlet {

// Least body: the words of each application are not counted yet.
void LayoutSwitcher::noteWordForAppStats(const std::string&, bool) {}

// Least body: the per-application prior and its source selection come with the statistics; an
// activation saves what is pending and forgets the word state as a click does.
void LayoutSwitcher::handleAppActivation(const std::optional<platform::RunningApplication>&) {
    LayoutAppStats::shared().flush();
    handleClick(false);
}

} // namespace marlet
