#pragma once

namespace marlet::EngineIdle {

// Arms the release of the in-process recogniser after a quiet spell.
void arm();
// A dictation press: the quiet spell starts again.
void touchDictation();
// A dictation runs without a streaming worker run: the in-process recogniser is readied.
void prepareForDictation();

} // namespace marlet::EngineIdle
