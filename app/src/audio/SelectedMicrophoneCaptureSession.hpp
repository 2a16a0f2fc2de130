#pragma once

namespace marlet {

// The capture session the selected-microphone recorder drives; the platform's capture session
// is the app's one, a test may give another.
class SelectedMicrophoneCaptureSession {
public:
    virtual ~SelectedMicrophoneCaptureSession() = default;
    virtual bool isRunning() const = 0;
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
};

} // namespace marlet
