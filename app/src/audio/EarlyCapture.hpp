#pragma once

#include "audio/CaptureEffects.hpp"
#include "audio/DictationMicrophone.hpp"
#include "audio/RecorderDevice.hpp"
#include "platform/audio/AudioError.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

namespace platform {
class DispatchQueue;
}

// Starts the microphone on the event-tap thread at the very press of a modifier-only dictation or
// command key, before the main thread has decided about the press, so that the first syllables are
// already recorded when the recorder claims the capture. A capture nobody claims is closed and its
// file deleted. Every device operation runs on the capture queue; the tap thread never waits.
class EarlyCapture : public std::enable_shared_from_this<EarlyCapture> {
public:
    // A key that may start a capture: its code, the modifier bits of which one set means down, and
    // modifier bits that refuse the press.
    struct Key {
        std::int64_t code = 0;
        std::uint64_t mask = 0;
        std::uint64_t refuse = 0;

        // The dictation binding's key: none unless it is modifier-only; in toggle mode Shift, Control,
        // Option, Command and Fn outside its mask refuse it.
        static std::optional<Key> forDictation(std::int64_t keyCode, std::uint64_t modifierMask,
                                               bool modifierOnly, bool toggleMode);
        bool operator==(const Key&) const = default;
    };
    // The keys early capture watches; both none switches it off.
    struct Gate {
        std::optional<Key> dictation;
        std::optional<Key> command;
        bool operator==(const Gate&) const = default;
    };
    // A running capture.
    struct Started {
        std::shared_ptr<RecorderDevice> device;
        std::filesystem::path url;
        std::optional<DictationMicrophone> input;
        platform::Date pressAt;
        platform::Date startedAt;
    };
    // The answer to the main thread's claim.
    struct Claim {
        enum class Kind { started, none, failed };
        Kind kind = Kind::none;
        std::optional<Started> started;
    };
    struct Device {
        std::shared_ptr<RecorderDevice> device;
        std::optional<DictationMicrophone> input;
    };
    using Factory =
        std::function<std::expected<Device, platform::AudioError>(const std::filesystem::path& url)>;

    static constexpr double defaultUnclaimedLimit = 10;
    static constexpr double defaultClaimTimeout = 3;
    // No capture starts this long after the delayed stop of a recording began.
    static constexpr double tailWindow = 5.0;
    static constexpr std::string_view queueLabel = "com.marlet.dictation.capture-start";
    static constexpr std::uint64_t fileNumberBase = std::uint64_t{1} << 40;
    static constexpr std::uint64_t toggleRefusals = 0x9E0000; // Shift, Control, Option, Command, Fn

    static EarlyCapture& shared();
    // The app's: selected-microphone devices, the microphone permission and the live effects.
    EarlyCapture();
    EarlyCapture(Factory factory, std::function<bool()> authorized, CaptureEffects effects,
                 double unclaimedLimit, double claimTimeout, std::string_view label);
    ~EarlyCapture();
    // A selected-microphone recorder of the chosen microphone writing `url`.
    static std::expected<Device, platform::AudioError> makeDefaultDevice(const std::filesystem::path& url,
                                                                         const CaptureEffects& effects);

    // Any thread.
    void setKeys(Gate gate);
    Gate keys() const;
    // Main thread.
    void setRecording(bool recording);
    void setTail(bool active, double uptime);

    // Tap thread, for every keyboard event other than key-down and key-up; whether a press was
    // accepted. The date is when the tap callback began.
    bool handleKey(platform::EventType type, std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent,
                   platform::Date pressDate);
    // Main thread; may wait up to the claim timeout for the device to come up.
    Claim claim();
    // Main thread: gives up the pending press.
    void cancel(std::string_view reason);
    // Main queue, after a modifier change was handled: gives up the press of that date if nobody
    // claimed it.
    void releaseUnclaimed(platform::Date pressDate);

private:
    struct Pending;

    bool start(platform::Date pressDate);
    void runStart(const std::shared_ptr<Pending>& press);
    std::optional<Started> openDevice(platform::Date pressDate);
    std::expected<std::filesystem::path, platform::AudioError> makeCaptureURL();
    void expire(const std::shared_ptr<Pending>& press);
    static std::optional<Started> takeResult(Pending& press);
    void close(Started started, std::string_view reason);

    Factory factory_;
    std::function<bool()> authorized_;
    CaptureEffects effects_;
    double unclaimedLimit_;
    double claimTimeout_;
    std::unique_ptr<platform::DispatchQueue> queue_;

    mutable std::mutex lock_;
    Gate gate_;
    bool recording_ = false;
    std::optional<double> tailSince_;
    std::shared_ptr<Pending> pending_;
    std::uint64_t seq_ = 0;
};

} // namespace marlet
