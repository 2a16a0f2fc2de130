#pragma once

#include <optional>
#include <string>

namespace marlet {

// The dictation recorder.
class Recorder {
public:
    static Recorder& shared();

    // Prepares a capture so the first press records at once.
    void warmUp();
    // Stops a primed capture and releases its file.
    void discardPrimed();
    // Makes capture files left by earlier runs private (mode 0600).
    static void lockOldRecordings();

    bool isRecording() const;
    // The capture file being written, while recording.
    std::optional<std::string> activeURL() const;
};

} // namespace marlet
