#include "polish/PolishUnderline.hpp"

#include "common/Log.hpp"

namespace marlet {

// No correction is applied yet, so none is ever fresh.
void PolishUnderline::undoLast() {
    Log::write("polish/undo: no fresh corrections — nothing to undo");
}

} // namespace marlet
