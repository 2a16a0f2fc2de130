#pragma once

#include "platform/desktop/Event.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

namespace marlet {

// The single exit of the app's synthetic keyboard events. Every event carries the app's marker and
// is posted at the HID event tap; into a remote-desktop client the events of a chord come from the
// HID system state and are spaced out. Main thread.
namespace SyntheticKeys {

inline constexpr double remoteStepSpacing = 0.06;

// A keyboard event of the app: the key's edge with the given flags and the marker.
platform::Event makeEvent(platform::EventSourceState source, std::uint16_t keyCode, bool keyDown,
                          std::uint64_t flags);
// Posts one event and answers true; in the contract-test runtime the capture hook gets it instead
// and the answer is false.
bool postEvent(const platform::Event& event);
// The key that types `character` with Command on the selected layout: an application answers a
// posted chord by the character its key types there, so Command-V is the U.S. "." key on Dvorak.
// `usKey` when no key of the layout types it.
std::uint16_t commandKey(std::string_view character, std::uint16_t usKey);
void postCommandChord(std::uint16_t keyCode);
void sendCommandV();
// Command-V, asked of the guard between Command down and V; Command is always released. True when V
// was posted. Refused off the main thread and into a remote-desktop client.
bool postGuardedPaste(
    const std::function<bool(const std::function<double()>& clock, double deadline)>& preCheck,
    const std::function<bool()>& guard, double deadline);

} // namespace SyntheticKeys
} // namespace marlet
