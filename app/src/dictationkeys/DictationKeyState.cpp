/*
 * Finds the key state through the current platform's shared objects, creating no separate global
 * here.
 */
#include "dictationkeys/DictationKeyState.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

DictationKeyState& DictationKeyState::current() {
    return platform::Platform::current().shared<DictationKeyState>();
}

} // namespace marlet
