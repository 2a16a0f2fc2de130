#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace marlet {

// One accessibility read of the focused field of an application.
struct AXProbeReading {
    enum class Kind { ok, noFocus, noValue, noCaret, timeout };

    Kind kind = Kind::noFocus;
    std::string text;        // ok
    std::int64_t caret = -1; // ok, noValue (-1 when none was read)
    std::int32_t error = 0;  // noFocus
    std::int64_t length = 0; // noCaret: UTF-16 length of the value
    std::string stage;       // timeout: "focus", "value" or "caret"

    static AXProbeReading ok(std::string text, std::int64_t caret) {
        AXProbeReading reading;
        reading.kind = Kind::ok;
        reading.text = std::move(text);
        reading.caret = caret;
        return reading;
    }
    static AXProbeReading noFocus(std::int32_t error) {
        AXProbeReading reading;
        reading.kind = Kind::noFocus;
        reading.error = error;
        return reading;
    }
    static AXProbeReading noValue(std::int64_t caret) {
        AXProbeReading reading;
        reading.kind = Kind::noValue;
        reading.caret = caret;
        return reading;
    }
    static AXProbeReading noCaret(std::int64_t length) {
        AXProbeReading reading;
        reading.kind = Kind::noCaret;
        reading.length = length;
        return reading;
    }
    static AXProbeReading timeout(std::string stage) {
        AXProbeReading reading;
        reading.kind = Kind::timeout;
        reading.stage = std::move(stage);
        return reading;
    }
    bool operator==(const AXProbeReading&) const = default;
};

// The field probe's reads: a serial queue of their own, a short messaging timeout, and the reader,
// which tests replace.
namespace AXProbeReader {

inline constexpr std::string_view queueLabel = "com.marlet.layout.ax-probe";
inline constexpr float timeout = 0.5f;

using Reader = std::function<AXProbeReading(int pid, float timeout)>;

platform::DispatchQueue& queue();
// The reader the probe calls on its queue: `read` unless one was set.
Reader reader();
void setReader(Reader reader);
// Blocking: the focused element's value and caret with the messaging timeout. Probe queue only.
AXProbeReading read(int pid, float timeout);

} // namespace AXProbeReader
} // namespace marlet
