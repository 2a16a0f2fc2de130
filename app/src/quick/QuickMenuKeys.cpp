#include "quick/QuickMenuKeys.hpp"

namespace marlet {

// Least body: the quick menu does not follow held keys yet.
void QuickMenuKeys::noteKeyUp(std::int64_t) {}

} // namespace marlet
