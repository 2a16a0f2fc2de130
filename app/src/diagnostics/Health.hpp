#pragma once

namespace marlet::Health {

void start();

} // namespace marlet::Health
