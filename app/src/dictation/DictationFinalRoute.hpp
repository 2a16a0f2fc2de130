#pragma once

namespace marlet {

// Where a dictation's final is recognised, computed afresh at every call.
namespace DictationFinalRoute {

enum class Destination { bridge, sherpa, whisper };

Destination current();
// Whether Parakeet dictation finals go to the worker bridge.
bool usesBridge();

} // namespace DictationFinalRoute
} // namespace marlet
