/*
 * Stands in for a recording device: it answers from public fields, writes a small real file, and
 * keeps a list of the calls it got. Preparing, recording and stopping may happen on another thread
 * than the checks, so the list has a mutex and the state flags are atomic, while the answer fields
 * are plain and belong set before the device is used.
 */
#pragma once

#include "audio/RecorderDevice.hpp"
#include "platform/runtime/Semaphore.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// A recording device whose answers a test sets; it writes a one-line file when prepared and can hold
// its `record` until the test lets it go.
class FakeRecorderDevice final : public RecorderDevice {
public:
    explicit FakeRecorderDevice(std::filesystem::path url) : url_(std::move(url)) {}

    bool prepares = true;
    bool records = true;
    float level = -20;
    std::optional<bool> live = true;
    bool finalizes = true;
    // While set, `record` waits for a signal.
    std::shared_ptr<platform::Semaphore> recordGate;

    bool isMeteringEnabled() const override { return metering_; }
    void setMeteringEnabled(bool enabled) override { metering_ = enabled; }
    bool isRecording() const override { return recording_; }
    std::optional<bool> hasLiveInput() const override { return live; }
    bool finalizedCleanly() const override { return finalizes; }
    bool prepareToRecord() override {
        note("prepare");
        if (prepares) {
            // Appending creates the file when it is missing and keeps what is there, so preparing
            // twice gives two lines. A refused preparation leaves no file.
            std::ofstream(url_, std::ios::app) << "prepared\n";
        }
        return prepares;
    }
    bool record() override {
        // Noted before the wait, so a test can see that the call was made while the device still
        // reports that it is not recording.
        note("record");
        if (recordGate) {
            recordGate->wait();
        }
        recording_ = records;
        return records;
    }
    void stop() override {
        note("stop");
        recording_ = false;
    }
    void updateMeters() override {}
    float averagePower(int) const override { return level; }

    const std::filesystem::path& url() const { return url_; }
    std::vector<std::string> calls() const {
        // Copies the list under the lock, so a caller can compare it while further calls come in.
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void note(const char* call) {
        std::lock_guard lock(mutex_);
        calls_.emplace_back(call);
    }

    std::filesystem::path url_;
    std::atomic<bool> metering_ = false;
    std::atomic<bool> recording_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

} // namespace marlet::testing
