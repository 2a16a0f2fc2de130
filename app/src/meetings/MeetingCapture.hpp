#pragma once

namespace marlet {

// The meeting recorder.
class MeetingCapture {
public:
    static MeetingCapture& shared();

    // Whether a meeting capture session exists.
    bool isRecording() const;
};

} // namespace marlet
