#include "layout/LayoutSwitcher.hpp"

namespace marlet {

// Least body: the word at the caret is not read after a click or a focus change yet, so no run
// starts and no switch waits for its first key.
void LayoutSwitcher::startClickAdoption() {}
void LayoutSwitcher::scheduleClickAdoption(bool) {}
void LayoutSwitcher::checkCaretFirstKey(const std::string&, double) {}

} // namespace marlet
