#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Whether another application holds secure event input (the system then hides keys from the taps),
// since when and who turned it on, and the verdict on a synthetic write into another application's
// field: refused into a password field, and refused blind while secure input is on and the field
// cannot be read.
namespace SecureInput {

inline constexpr double pollInterval = 2.5;
// Posted (default center, main thread) when secure input went on or off.
inline constexpr std::string_view changedNotification = "SecureInput.changed";

enum class FieldProbe { secure, normal, unknown };
enum class WriteVerdict { allow, denySecureField, denyBlindAX };

// Main thread, once at launch: polls the system flag every 2.5 s, the first time at once.
void startPolling();
// The last state seen; changed on the main thread only, read from any.
bool isOn();
// The status menu's secure-input row and the status item's tool tip while secure input is on.
std::string statusText();
// Main thread: a double tap of Shift was refused because keys between the taps are hidden.
void noteDoubleTapDisarmed();

// What the focused element of the frontmost application is.
FieldProbe probeFocusedField();
WriteVerdict writeVerdict(bool secureInputOn, FieldProbe probe);
// Asked right before each synthetic write; anything but `allow` refuses that write.
WriteVerdict writeVerdict();

// The process the registry dump names as the session's first enabler of secure input.
std::optional<std::int32_t> holderProcessID(std::string_view registryDump);

} // namespace SecureInput
} // namespace marlet
