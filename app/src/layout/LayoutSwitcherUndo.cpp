#include "layout/LayoutSwitcher.hpp"

namespace marlet {

// Least body: the undo of a correction comes with the correction delivery; Command-Z passes on.
bool LayoutSwitcher::handleUndoKey(bool) {
    return false;
}

// Least body: the disagreement memory comes with the undo; an erased conversion arms no veto yet.
void LayoutSwitcher::noteDisagreement(const std::string&, const std::string&,
                                      const std::optional<std::string>&, int) {}

} // namespace marlet
