#pragma once

#include "accessibility/FocusReading.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet::AXFocusRefusalDiagnostics {

// What a focus read requested after a refusal says, compared with the refusal it follows.
struct Capture {
    std::uint64_t generation = 0;
    bool inFlight = false;
    std::int32_t pid = 0; // of the refused application
};

// The follow-up line of a focus refusal, from the reading and the state when it arrived.
std::string followUpLine(std::string_view prefix, const Capture& capture, const FocusReading& reading,
                         bool fresh, std::uint64_t generationNow,
                         std::optional<std::int32_t> frontmostPidNow);

} // namespace marlet::AXFocusRefusalDiagnostics
