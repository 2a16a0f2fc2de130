/*
 * Reads the live view first, because its change handler copies no edits into `incoming`.
 */
#include "quick/CloudResultState.hpp"

#include "quick/CloudResultTextField.hpp"

namespace marlet {

std::string CloudResultState::currentText() const {
    if (textView) {
        return textView->text();
    }
    return incoming.get();
}

} // namespace marlet
