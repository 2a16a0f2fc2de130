#pragma once

namespace marlet {

// Where this dictation's final pass goes: the worker bridge, the in-process recogniser or the
// Whisper server.
namespace DictationFinalRoute {

enum class Destination { bridge, sherpa, whisper };

Destination current();

} // namespace DictationFinalRoute
} // namespace marlet
