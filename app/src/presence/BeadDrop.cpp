#include "presence/BeadDrop.hpp"

namespace marlet::BeadDrop {

// The bead drop is not drawn yet.
void prepare() {}

} // namespace marlet::BeadDrop
