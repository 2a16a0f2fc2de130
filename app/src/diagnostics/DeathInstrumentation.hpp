#pragma once

namespace marlet::DeathInstrumentation {

void install();

} // namespace marlet::DeathInstrumentation
