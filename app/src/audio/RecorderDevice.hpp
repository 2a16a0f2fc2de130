#pragma once

#include <optional>

namespace marlet {

// A capture device that writes one capture file: prepared (the file made), then recording, then
// stopped (the file completed). The recorder, early capture and the route watchdog drive it.
class RecorderDevice {
public:
    virtual ~RecorderDevice() = default;

    virtual bool isMeteringEnabled() const = 0;
    virtual void setMeteringEnabled(bool enabled) = 0;
    virtual bool isRecording() const = 0;
    // Whether input samples still arrive; absent when the device cannot tell.
    virtual std::optional<bool> hasLiveInput() const = 0;
    // After `stop`: the file was completed without error.
    virtual bool finalizedCleanly() const = 0;
    virtual bool prepareToRecord() = 0;
    virtual bool record() = 0;
    virtual void stop() = 0;
    virtual void updateMeters() = 0;
    // Average level in dB relative to full scale; -160 is no signal.
    virtual float averagePower(int channel) const = 0;
};

} // namespace marlet
