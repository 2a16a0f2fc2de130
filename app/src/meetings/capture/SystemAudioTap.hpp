#pragma once

#include "platform/audio/AudioFormat.hpp"
#include "platform/audio/ProcessTaps.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// What the Mac plays, captured through a process tap over every process's output on a private
// aggregate device whose input callback hands each block to a handler.
class SystemAudioTap {
public:
    struct Error {
        std::string domain = "SystemAudioTap";
        std::int32_t code = 0;
        std::string description;
    };
    // (interleaved 32-bit float samples, number of floats, host time in seconds); real-time thread.
    using Handler = std::function<void(const float* samples, std::uint32_t count, double hostTime)>;

    static constexpr const char* tapName = "Marlet meeting capture";
    static constexpr const char* deviceName = "Marlet Meeting Capture";

    SystemAudioTap() = default;
    SystemAudioTap(const SystemAudioTap&) = delete;
    SystemAudioTap& operator=(const SystemAudioTap&) = delete;

    std::expected<void, Error> start(Handler handler);
    void stop();
    const std::optional<platform::AudioFormat>& format() const { return format_; }

    // One input callback: the first buffer's floats go to the handler, with the stamp's host time
    // when it is valid and the current one otherwise.
    static void deliver(const Handler& handler, std::uint32_t bufferCount,
                        platform::ProcessTaps::InputBuffer first, platform::AudioTime when);

private:
    std::uint32_t tapID_ = 0;
    std::uint32_t aggregateID_ = 0;
    std::optional<std::uint64_t> procID_;
    std::optional<platform::AudioFormat> format_;
    Handler handler_;
};

// Whether the privacy database holds a decision on system-audio capture, read without a prompt.
namespace SystemAudioAccess {

enum class Status { granted, denied, undecided, unknown };

std::string_view rawValue(Status status);
Status status(std::optional<int> preflightResult);
Status preflight();
std::string explanation(Status status, bool screenRecordingGranted);

} // namespace SystemAudioAccess

} // namespace marlet
