#pragma once

#include "audio/AudioDuckingLeaseStore.hpp"
#include "platform/audio/Audio.hpp"
#include "tests/support/ReadBack.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing::Ducking {

inline constexpr const char* speakers = platform::AudioDeviceDescription::builtInSpeakersUID;
inline constexpr platform::AudioPropertyAddress volumeAddress{
    platform::AudioSelector::volumeScalar, platform::AudioScope::output, platform::mainElement};
inline constexpr platform::AudioPropertyAddress muteAddress{
    platform::AudioSelector::mute, platform::AudioScope::output, platform::mainElement};

inline platform::AudioObjects& objects() {
    return platform::Audio::current().objects();
}

// The output's main volume as the device holds it (no read script is spent).
inline float volumeOf(std::string_view uid = speakers) {
    return objects().device(uid)->mainVolume->value;
}

// The person sets the volume or the mute.
inline void setVolume(float value, std::string_view uid = speakers) {
    objects().change(uid, volumeAddress, value);
}
inline void setMuted(bool muted, std::string_view uid = speakers) {
    objects().change(uid, muteAddress, std::uint32_t{muted});
}

inline std::optional<AudioDuckingLease> leaseOnDisk() {
    return AudioDuckingLeaseStore::standard().read().lease;
}

// "applied 0.2": a lease's phase and, when present, its applied level.
inline std::string phaseOf(const AudioDuckingLease& lease) {
    std::string text(AudioDuckingLease::phaseNames.rawValue(lease.phase));
    if (lease.applied) {
        char number[32];
        text += " " + std::string(number, std::to_chars(number, number + sizeof number, *lease.applied).ptr);
    }
    return text;
}

// A lease of the speakers, lowered from `before` to 0.2.
inline AudioDuckingLease speakersLease(AudioDuckingLease::Phase phase, float before,
                                       std::optional<float> applied, double updatedAt) {
    return AudioDuckingLease{AudioDuckingLease::currentVersion, speakers, before,        0.2f,      applied,
                             AudioDuckingMuteState::unmuted,    999,      updatedAt - 5, updatedAt, phase};
}

// A rename of the lease store that notes each lease it puts in place, "applied 0.2 @30" with its
// update time since `start`, and refuses every lease while `fail` is set (a full disk).
inline AudioDuckingLeaseStore::AtomicRename notingLeases(AudioDuckingLeaseStore::AtomicRename rename,
                                                         std::vector<std::string>& leases, double start,
                                                         const bool& fail) {
    return [rename = std::move(rename), &leases, start, &fail](const std::filesystem::path& source,
                                                               const std::filesystem::path& destination) {
        if (fail) {
            return EIO;
        }
        if (auto bytes = testing::readBack(source)) {
            if (auto lease = AudioDuckingLease::decode(*bytes)) {
                leases.push_back(phaseOf(*lease) + " @" +
                                 std::to_string(std::lround(lease->updatedAt - start)));
            }
        }
        return rename(source, destination);
    };
}

// The values the app wrote to a volume, with their clock times.
struct Write {
    double at = 0;
    float value = 0;
    bool operator==(const Write&) const = default;
};
inline std::vector<Write> volumeWrites(double since) {
    std::vector<Write> writes;
    for (const auto& write : objects().writes()) {
        if (write.address == volumeAddress && write.uptime >= since) {
            writes.push_back({write.uptime - since, std::get<float>(write.value)});
        }
    }
    return writes;
}

} // namespace marlet::testing::Ducking
