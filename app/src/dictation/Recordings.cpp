/*
 * Saves a recording under a name made from the current time, either by moving it or by copying it
 * through memory. The caller chooses: a held recording is copied because it is still needed where
 * it is, any other is moved.
 */
#include "dictation/Recordings.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"

#include <cstdint>
#include <string>

namespace marlet::Recordings {

using platform::Files;

std::filesystem::path folderPath() {
    return std::filesystem::path(Log::runtimeFilesDirectory()) / "recordings";
}

std::optional<std::filesystem::path> store(const std::filesystem::path& recording,
                                           const std::filesystem::path& folder, bool copy) {
    if (!Files::exists(recording)) {
        return std::nullopt;
    }
    (void)Files::createPrivateFolder(folder);
    const auto milliseconds = static_cast<std::int64_t>(platform::Clock::active().now().unix() * 1000);
    // A clock reading of 1700000000.5 s gives "rec-1700000000500.wav".
    const std::filesystem::path destination = folder / ("rec-" + std::to_string(milliseconds) + ".wav");
    bool stored = false;
    if (copy) {
        // The most a WAV file can hold.
        constexpr std::size_t maximumRecordingBytes = std::size_t{4} << 30;
        // The whole file is in memory during a copy; one that cannot be read within the limit
        // counts as not stored.
        auto contents = Files::read(recording, maximumRecordingBytes);
        stored = contents && Files::createPrivate(destination, *contents);
    } else {
        stored = Files::moveExclusive(recording, destination).has_value();
    }
    if (!stored) {
        return std::nullopt;
    }
    (void)Files::setMode(destination, Files::privateFileMode);
    return destination;
}

} // namespace marlet::Recordings
