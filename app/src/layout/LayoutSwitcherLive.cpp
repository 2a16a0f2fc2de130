#include "layout/LayoutSwitcher.hpp"

namespace marlet {

// Least body: the live conversion comes with the correction delivery; no word is flipped while it
// is typed, so the live state never begins and its continuations take no key.
bool LayoutSwitcher::applyLiveFlip() {
    return false;
}
bool LayoutSwitcher::continueLiveWord(const std::string&) {
    return false;
}
bool LayoutSwitcher::codeEvidenceUndo(const std::string&) {
    return false;
}
void LayoutSwitcher::liveDictRevert() {}

} // namespace marlet
