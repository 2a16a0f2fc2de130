#include "presence/BeadDrop.hpp"

namespace marlet::BeadDrop {

// Least body: the bead drop is not drawn yet.
void prepare() {}

} // namespace marlet::BeadDrop
