#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace marlet::platform {

// The privacy permissions of this process: Accessibility trust, the microphone and screen recording.
// Tests set the states and script what a request answers; every request is recorded.
class Permissions {
public:
    enum class MicrophoneStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

    // Accessibility.
    bool isAccessibilityTrusted() const;
    // The trust question with the system's prompt; records whether a prompt was asked for.
    bool isAccessibilityTrusted(bool prompt);
    int accessibilityPrompts() const;
    void setAccessibilityTrusted(bool trusted);

    // Microphone.
    MicrophoneStatus microphoneStatus() const;
    // Asks the person once: while not determined the status becomes the scripted answer; the completion
    // runs with whether access is granted, on the main queue, or on another thread when a test says
    // so, as the system may answer.
    void requestMicrophoneAccess(std::function<void(bool)> completion);
    int microphoneRequests() const;
    void setMicrophoneStatus(MicrophoneStatus status);
    void setMicrophoneAnswer(bool grant);
    void setMicrophoneAnswersOffMain(bool offMain);

    // Screen recording.
    bool preflightScreenCapture() const;
    // The system question: answers whether access is granted now (the scripted answer the first time).
    bool requestScreenCapture();
    int screenCaptureRequests() const;
    void setScreenCaptureGranted(bool granted);
    void setScreenCaptureAnswer(bool grant);

private:
    mutable std::mutex mutex_;
    bool trusted_ = true;
    int prompts_ = 0;
    MicrophoneStatus microphone_ = MicrophoneStatus::authorized;
    bool microphoneAnswer_ = true;
    bool microphoneAnswersOffMain_ = false;
    int microphoneRequests_ = 0;
    bool screenCapture_ = false;
    bool screenCaptureAnswer_ = false;
    int screenCaptureRequests_ = 0;
};

} // namespace marlet::platform
