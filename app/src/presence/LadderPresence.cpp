#include "presence/LadderPresence.hpp"

namespace marlet::LadderPresence {

// Least body: the status-bar ladder is not drawn yet.
void turnOff() {}

} // namespace marlet::LadderPresence
