/*
 * Captures the Mac's sound by building a process tap, an aggregate device that contains it and an
 * input callback, in that order, since each needs the one before. The callback passes its floats
 * on to the handler given at the start. Teardown runs in reverse and skips what was not built,
 * which lets a failed start use it at whatever step it broke off. Apart from that, the access
 * functions turn the system's preflight number into a status and a sentence that explains a silent
 * channel.
 */
#include "meetings/capture/SystemAudioTap.hpp"

#include "common/Log.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioPropertyAddress.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Clock.hpp"

#include <string_view>

namespace marlet {
namespace {

// The status appears both as the code and in the text: step "cannot create process tap" with -4
// reads "cannot create process tap (OSStatus -4)".
SystemAudioTap::Error tapError(std::string_view step, std::int32_t status) {
    return {"SystemAudioTap", status, std::string(step) + " (OSStatus " + std::to_string(status) + ")"};
}

} // namespace

std::expected<void, SystemAudioTap::Error> SystemAudioTap::start(Handler handler) {
    auto& audio = platform::Audio::current();
    auto& taps = audio.processTaps();
    // Undoes the steps taken so far. The format is cleared here because stop leaves it in place,
    // so it can still be read after an ordinary stop.
    const auto fail = [&](std::string_view step, std::int32_t status) {
        stop();
        format_.reset();
        return std::unexpected(tapError(step, status));
    };
    platform::ProcessTaps::TapDescription description{.excludedProcesses = {},
                                                      .stereoMixdown = true,
                                                      .name = tapName,
                                                      .isPrivate = true,
                                                      .muted = false,
                                                      .uuid = platform::Crypto::uuidString()};
    auto tap = taps.createProcessTap(description);
    // An identifier of 0 means no object even when the call reported no error; the failure then
    // carries status 0.
    if (!tap || *tap == 0) {
        return fail("cannot create process tap", tap ? 0 : tap.error());
    }
    // Stored at once, so that a later failing step finds the tap and destroys it.
    tapID_ = *tap;
    auto format = taps.tapFormat(tapID_);
    // Two levels: the outer value tells whether the call worked, the inner one whether the tap has
    // a format.
    if (!format || !*format) {
        return fail("cannot read the tap format", format ? 0 : format.error());
    }
    format_ = **format;

    // The tap is tied to the device by the uuid made for its description above.
    platform::ProcessTaps::AggregateDescription aggregate{.name = deviceName,
                                                          .uid = platform::Crypto::uuidString(),
                                                          .isPrivate = true,
                                                          .stacked = false,
                                                          .tapAutoStart = true,
                                                          .subdevices = {},
                                                          .taps = {description.uuid},
                                                          .main = std::nullopt};
    auto& objects = audio.objects();
    const auto output =
        objects.uint32Property(platform::AudioObject::system,
                               {platform::AudioSelector::defaultOutputDevice, platform::AudioScope::global});
    // The default output device becomes the main subdevice when its UID can be read. Otherwise
    // this is no error, and the device is made of the tap alone.
    if (output) {
        if (auto uid = objects.stringProperty(
                *output, {platform::AudioSelector::deviceUID, platform::AudioScope::global})) {
            aggregate.subdevices = {*uid};
            aggregate.main = *uid;
        }
    }
    auto device = taps.createAggregateDevice(aggregate);
    if (!device || *device == 0) {
        return fail("cannot create the aggregate device", device ? 0 : device.error());
    }
    aggregateID_ = *device;
    // Must be in place before the device starts, since the callback reads the member on each
    // block. The callback also holds `this`, so the object has to outlive the running device.
    handler_ = std::move(handler);
    auto proc = taps.createIOProc(
        aggregateID_, [this](std::uint32_t count, platform::ProcessTaps::InputBuffer first,
                             platform::AudioTime when) { deliver(handler_, count, first, when); });
    if (!proc) {
        return fail("cannot create IOProc", proc.error());
    }
    procID_ = *proc;
    if (const auto status = taps.deviceStart(aggregateID_, *procID_); status != 0) {
        return fail("cannot start the aggregate device", status);
    }
    Log::write("meeting/system: tap up, " + std::to_string(static_cast<int>(format_->sampleRate)) + " Hz, " +
               std::to_string(format_->channelCount) + " ch.");
    return {};
}

void SystemAudioTap::deliver(const Handler& handler, std::uint32_t bufferCount,
                             platform::ProcessTaps::InputBuffer first, platform::AudioTime when) {
    // Under 4 bytes there is not one whole float, so the handler is not called with a count of
    // zero.
    if (bufferCount == 0 || !first.data || first.byteSize < 4) {
        return;
    }
    const double host = when.hostTimeValid ? when.hostSeconds : platform::Clock::active().uptime();
    // The count is in floats, not frames: 4096 bytes are 1024 floats, or 512 frames of stereo. A
    // remainder under 4 bytes is dropped.
    handler(static_cast<const float*>(first.data), first.byteSize / 4, host);
}

// The callback goes first, then the device it runs on, then the tap inside that device. Clearing
// each identifier makes a repeated stop harmless and allows a new start.
void SystemAudioTap::stop() {
    auto& taps = platform::Audio::current().processTaps();
    if (procID_ && aggregateID_ != 0) {
        taps.deviceStop(aggregateID_, *procID_);
        taps.destroyIOProc(aggregateID_, *procID_);
    }
    procID_.reset();
    if (aggregateID_ != 0) {
        taps.destroyAggregateDevice(aggregateID_);
        aggregateID_ = 0;
    }
    if (tapID_ != 0) {
        taps.destroyProcessTap(tapID_);
        tapID_ = 0;
    }
}

namespace SystemAudioAccess {

std::string_view rawValue(Status status) {
    switch (status) {
    case Status::granted:
        return "granted";
    case Status::denied:
        return "denied";
    case Status::undecided:
        return "undecided";
    case Status::unknown:
        break;
    }
    return "unknown";
}

// A missing result and a number outside 0 to 2, such as 3, both become unknown rather than denied.
Status status(std::optional<int> preflightResult) {
    if (!preflightResult) {
        return Status::unknown;
    }
    switch (*preflightResult) {
    case 0:
        return Status::granted;
    case 1:
        return Status::denied;
    case 2:
        return Status::undecided;
    default:
        return Status::unknown;
    }
}

Status preflight() {
    return status(platform::Audio::current().systemAudioPreflight());
}

// The screen recording permission matters only when the status is unknown: if it is granted, the
// text points to a silent other side, otherwise to the setting.
std::string explanation(Status status, bool screenRecordingGranted) {
    static constexpr std::string_view enable = "System Settings → Privacy & Security → Screen & System Audio "
                                               "Recording → System Audio Recording Only → "
                                               "enable Marlet";
    switch (status) {
    case Status::granted:
        return "System Audio Recording is granted - nothing played on this Mac, or the other side was silent";
    case Status::denied:
        return "System Audio Recording is refused - " + std::string(enable);
    case Status::undecided:
        return "System Audio Recording has not been decided - macOS did not ask yet";
    case Status::unknown:
        break;
    }
    return screenRecordingGranted
               ? "System Audio Recording unreadable; Screen Recording is granted - check whether the other "
                 "side has "
                 "any sound at all"
               : "System Audio Recording unreadable; probably not granted: " + std::string(enable);
}

} // namespace SystemAudioAccess

} // namespace marlet
