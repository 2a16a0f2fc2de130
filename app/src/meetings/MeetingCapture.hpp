#pragma once

namespace marlet {

// The one meeting recorder of the process.
class MeetingCapture {
public:
    static MeetingCapture& shared();
    // True exactly while a meeting capture session exists (main thread).
    bool isRecording() const;
};

} // namespace marlet
