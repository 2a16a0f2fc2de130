#pragma once

#include "keyexit/PolishSelectionConfirmation.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXValue.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The bounded accessibility reads that prove a selection before a paste over it: a sample of the
// selection and a check that the field is the focused, editable, non-secure field of the frontmost
// application. Every request waits at most 0.08 s and never past the caller's deadline (seconds of
// system uptime); the element's messaging timeout is back to 0.6 s when a read ends.
namespace PolishSelectionConfirmationReader {

inline constexpr float standardTimeout = 0.6f;
inline constexpr std::string_view queueLabel = "com.marlet.polish-selection-confirmation";

// The serial queue of the late samples, made on first use.
platform::DispatchQueue& queue();
double remaining(double deadline);

// Any thread. The empty sample when the deadline runs out before the three reads are done.
PolishSelectionConfirmation::Sample sample(const platform::AXElement& element, const std::string& expectedSelected,
                                           const std::string& expectedValue, double deadline);
// Main thread only; each refusal logs its stage.
bool confirmField(const platform::AXElement& element, int pid, double deadline);

PolishSelectionConfirmation::SecurityMetadata readMetadata(const platform::AXElement& element,
                                                           std::string_view attribute, double deadline);
PolishSelectionConfirmation::SecurityMetadata classify(std::string_view attribute, std::int32_t code,
                                                       const std::optional<platform::AXValue>& value);
std::string describe(const PolishSelectionConfirmation::SecurityMetadata& metadata);
void logRefusal(std::string_view stage, double deadline);

} // namespace PolishSelectionConfirmationReader
} // namespace marlet
