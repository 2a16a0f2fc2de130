#include "quick/QuickMenuKeys.hpp"

namespace marlet {

// The quick menu does not follow held keys yet.
void QuickMenuKeys::noteKeyUp(std::int64_t) {}

} // namespace marlet
