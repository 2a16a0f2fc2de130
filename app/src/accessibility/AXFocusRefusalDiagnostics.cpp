#include "accessibility/AXFocusRefusalDiagnostics.hpp"

namespace marlet {

std::string AXFocusRefusalDiagnostics::followUpLine(std::string_view prefix, const Capture& capture,
                                                    const FocusReading& reading, bool fresh,
                                                    std::uint64_t generationNow,
                                                    std::optional<std::int32_t> frontmostPidNow) {
    std::string line(prefix);
    if (capture.inFlight) {
        return line + "comparison skipped: query was already in flight before refusal";
    }
    if (!fresh || generationNow != capture.generation || frontmostPidNow != capture.pid) {
        return line + "comparison skipped: focus changed after refusal";
    }
    line += "system-wide read requested after refusal, current generation: ";
    if (!reading.element) {
        return line + "sees no element";
    }
    std::string owner = !reading.pid                  ? "unknown owner"
                        : *reading.pid == capture.pid ? "same application"
                                                      : "another application";
    return line + "sees " + reading.role.value_or("?") + ", " + owner;
}

} // namespace marlet
