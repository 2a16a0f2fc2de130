#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace marlet {

class LayoutFrontmostApp;

// Diagnostic lines about the focused field, off unless MARLET_LAYOUT_FIELD_PROBE is "1" and no
// harness takes the corrections: what a field about to be erased holds, and what a field of an
// application whose mode is off could take (at most every 2 s). They are read off the main thread
// and never change anything.
class LayoutFieldDiagnostics {
public:
    // `harnessAttached` answers whether a harness takes the corrections instead of the field.
    LayoutFieldDiagnostics(const LayoutFrontmostApp& frontmost, std::function<bool()> harnessAttached);

    static bool fieldProbeEnabled();
    void probeFieldBeforeErase(std::int64_t count) const;
    void probeExcludedFieldCapability();

private:
    const LayoutFrontmostApp& frontmost_;
    std::function<bool()> harnessAttached_;
    std::optional<double> excludedProbeAt_;
};

} // namespace marlet
