#pragma once

#include "platform/audio/CaptureAudioDataOutput.hpp"
#include "platform/audio/CaptureDeviceInput.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

class Audio;
class CaptureFeed;
class WorkItem;

// A capture session: one device input and its outputs. While it runs, the outputs receive what the
// microphone hears as sample buffers, paced by the clock: each buffer is handed over once the clock
// has passed its last frame (see `CaptureFeed`). Configuration changes take effect at once; the
// begin and commit calls only bracket them. A session that goes away stops.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> make();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    void beginConfiguration() {}
    void commitConfiguration() {}
    // One input per session; none whose device is scripted to refuse it.
    bool canAddInput(const CaptureDeviceInput& input) const;
    void addInput(std::shared_ptr<CaptureDeviceInput> input);
    // An output joins one session once.
    bool canAddOutput(const CaptureAudioDataOutput& output) const;
    void addOutput(std::shared_ptr<CaptureAudioDataOutput> output);

    // Starts the flow of buffers. The session does not run without an input, when its device is no
    // longer the one the input was made for, or when a script says so.
    void startRunning();
    void stopRunning();
    bool isRunning() const;
    // The UID of the input's device, if there is an input.
    std::optional<std::string> deviceUID() const;

private:
    explicit CaptureSession(Audio& audio);
    void tick();
    void scheduleTick(double at);

    Audio& audio_;
    mutable std::mutex mutex_;
    std::shared_ptr<CaptureDeviceInput> input_;
    std::vector<std::shared_ptr<CaptureAudioDataOutput>> outputs_;
    std::unique_ptr<CaptureFeed> feed_; // while running
    std::shared_ptr<WorkItem> pendingTick_;
};

} // namespace marlet::platform
