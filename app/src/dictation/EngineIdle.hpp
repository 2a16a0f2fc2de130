#pragma once

namespace marlet::EngineIdle {

// Arms the release of the in-process recogniser after a quiet spell.
void arm();

} // namespace marlet::EngineIdle
