#include "presence/LadderPresence.hpp"

namespace marlet::LadderPresence {

// The status-bar ladder is not drawn yet.
void turnOff() {}

} // namespace marlet::LadderPresence
