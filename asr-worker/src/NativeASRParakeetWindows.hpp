#pragma once

#include "NativeASRParakeetGeometry.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace marlet {

// How a Parakeet stream reaches its library stream.
struct NativeASRParakeetBridge {
    // Window samples, window start, emit start, emit end, final -> the library's text, or none.
    std::function<std::optional<std::string>(std::span<const float>, std::int64_t, std::int64_t, std::int64_t,
                                             bool)>
        step;
    std::function<bool()> reset; // true when the library reset returned 0
    std::function<void()> release;
};

// The windowing shared by the streaming and the draft streams: it keeps the audio still needed,
// plans windows by the geometry and runs them through the bridge, so that every stretch of audio
// is decoded once, with context on both sides.
class NativeASRParakeetWindows {
public:
    // What differs between the two kinds of stream.
    struct Rules {
        const char* invalidWindow;
        const char* audioIncomplete;
        const char* stepFailed;
        const char* resetFailed;
        bool checksEmitStart; // the streaming stream checks the emit start against its cursor
        bool stepAddsText;    // the draft's library step answers only the text it added
        bool keepsSteps;      // the streaming stream records [emit end, word count] per window
    };

    NativeASRParakeetWindows(NativeASRParakeetBridge bridge, Rules rules);

    // Appends samples and runs every window that can run now.
    void append(std::span<const float> samples);
    // Runs the final window over everything after the cursor.
    void runFinal();
    // The newest changed text not yet handed out, cleared by taking it.
    std::optional<std::string> takePendingText();
    // Lets go of the kept audio and of the library stream.
    void release();

    const std::string& text() const { return text_; }
    const std::vector<std::vector<std::int64_t>>& steps() const { return steps_; }

private:
    using Step = NativeASRParakeetGeometry::Step;

    std::optional<Step> plan();
    void run(const Step& step);
    std::int64_t available() const { return start_ + static_cast<std::int64_t>(audio_.size()); }

    NativeASRParakeetBridge bridge_;
    Rules rules_;
    std::vector<float> audio_;
    std::int64_t start_ = 0;
    std::int64_t cursor_ = 0;
    std::string text_;
    std::optional<std::string> pendingText_;
    std::int64_t tried_ = 0;
    std::vector<std::vector<std::int64_t>> steps_;
};

} // namespace marlet
