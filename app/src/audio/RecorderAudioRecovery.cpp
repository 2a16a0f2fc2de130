/*
 * Copies the pieces one after another, each checked against the output's processing format and
 * moved in blocks of at most 4096 frames. The first error ends the join and is returned, and the
 * destination is not removed here.
 */
#include "audio/RecorderAudioRecovery.hpp"

#include "audio/CaptureErrors.hpp"
#include "platform/audio/AudioFile.hpp"

namespace marlet {

using platform::AudioFile;
using Recovery = CaptureErrors::Recovery;

std::expected<void, platform::AudioError>
RecorderAudioRecovery::join(const std::vector<std::filesystem::path>& pieces,
                            const std::filesystem::path& destination,
                            const platform::AudioSettings& settings) {
    auto output = AudioFile::forWriting(destination, settings, AudioFile::Creation::reserved);
    if (!output) {
        return std::unexpected(output.error());
    }
    for (const auto& url : pieces) {
        auto piece = AudioFile::forReading(url);
        if (!piece) {
            return std::unexpected(piece.error());
        }
        if (!(piece->processingFormat() == output->processingFormat())) {
            return std::unexpected(CaptureErrors::recovery(Recovery::formatMismatch));
        }
        auto buffer = platform::PCMBuffer::make(piece->processingFormat(), bufferFrames);
        if (!buffer) {
            return std::unexpected(CaptureErrors::recovery(Recovery::noBuffer));
        }
        while (piece->framePosition() < piece->length()) {
            if (auto read = piece->read(*buffer); !read) {
                return read;
            }
            // A read that succeeds without frames would leave the position where it was and the
            // loop would not end, so it counts as an error.
            if (buffer->frameLength() == 0) {
                return std::unexpected(CaptureErrors::recovery(Recovery::emptyRead));
            }
            if (auto written = output->write(*buffer); !written) {
                return written;
            }
        }
    }
    // Closing here rather than in the destructor lets a close error reach the caller.
    return output->close();
}

} // namespace marlet
