#include "polish/PolishUnderline.hpp"

#include "common/Log.hpp"

namespace marlet {

// Least body: no correction is applied yet, so none is ever fresh.
void PolishUnderline::undoLast() {
    Log::write("polish/undo: no fresh corrections — nothing to undo");
}

// Least body: no mark is ever shown yet.
void PolishUnderline::show(const platform::AXElement&, std::int64_t, const std::string&, const std::string&) {}

void PolishUnderline::clear() {}

} // namespace marlet
