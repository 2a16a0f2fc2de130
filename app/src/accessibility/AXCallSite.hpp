#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace marlet {

// The place in the app's code that asks the accessibility layer for the focused element.
struct AXCallSite {
    std::string file;     // as "Marlet/SecureInput"
    std::string function; // as "probeFocusedField()"
    std::int64_t line = 0;

    std::string description() const { return file + ":" + std::to_string(line) + " " + function; }
    auto operator<=>(const AXCallSite&) const = default;
};

// A tally of accessibility calls made on the main thread, per call site.
namespace AXMainThreadTripwire {
void record(const AXCallSite& site);
std::map<AXCallSite, std::int64_t> snapshot();
void reset();
} // namespace AXMainThreadTripwire

} // namespace marlet
