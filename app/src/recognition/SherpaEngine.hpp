#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The in-process Parakeet recogniser (sherpa-onnx): loaded ahead of a dictation that needs it and
// released when idle, on the engine's own serial queue.
class SherpaEngine {
public:
    SherpaEngine() = delete;

    // The reason of the release by engine idle.
    static constexpr std::string_view idleReleaseReason = "after idle";

    static bool isLoaded();
    // Frees the recogniser but keeps it parked: it loads again at the next Parakeet use.
    static void releaseAsync(std::string reason);
    static void preloadAsync(std::string modelFolder);
};

} // namespace marlet
