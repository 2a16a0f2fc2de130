#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>

namespace marlet {

class InputRouter;

// The input router's steps for the dictation and command keys: the press gesture, the chords, Return
// and Escape while a recording runs, the modifier-only keys and a toggle recording's typing; and
// what becomes of their late key-downs and released chords. Main thread.
namespace DictationKeyRouting {

// The steps, and what the router tells the keys besides them: every event for the trigger's
// record, late key-downs, released chords and a release while another copy of the app owns the keys.
void handleSteps(InputRouter& router);
// A key-down that passed while the main thread was behind never starts a dictation: a dictation
// chord is recorded as refused, and the press gesture is interrupted.
void refuseLateKeyDown(const platform::Event& event, platform::Date arrival);
// The key-up of a dictation or command chord whose key-down was consumed.
void releaseDictationKey(std::int64_t keyCode, platform::Date arrival);
void releaseCommandKey(std::int64_t keyCode, platform::Date arrival);

} // namespace DictationKeyRouting
} // namespace marlet
