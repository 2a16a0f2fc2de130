#pragma once

namespace marlet::LadderPresence {

void turnOff();

} // namespace marlet::LadderPresence
