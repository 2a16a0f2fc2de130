#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFormat.hpp"
#include "platform/audio/AudioSettings.hpp"
#include "platform/audio/PCMBuffer.hpp"
#include "platform/audio/WaveHeader.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <vector>

namespace marlet::platform {

// A WAVE audio file, open for writing or for reading. Buffers go in and come out in the processing
// format: 32-bit float, non-interleaved, at the file's rate and channel count.
//
// A written file holds 16-bit little-endian PCM. It is created new and private (0600, never through
// a link, failing with EEXIST when anything is at the path); its header is complete from the start
// with a data size of 0, and every write appends its samples at once, so readers can follow the
// file while it grows. Closing puts the final sizes into the header.
//
// A read file may be 16-bit PCM or 32-bit float; one whose data size is 0 or larger than the file
// (still being written, or cut off) is read up to its last whole frame.
class AudioFile {
public:
    // How a file for writing comes to be: created new, or an empty file the caller reserved for it
    // (created exclusively and privately, and still empty, regular and its own).
    enum class Creation { createNew, reserved };

    // Codes of the file errors ("AudioFile" domain).
    enum class Failure : std::int64_t {
        notWave = 1,           // no RIFF/WAVE header
        unsupportedFormat = 2, // samples or settings other than the supported PCM
        missingFormat = 3,     // no "fmt " chunk before "data"
        missingData = 4,       // no "data" chunk, or the file ends inside a chunk header
        formatMismatch = 5,    // a buffer not in the processing format
        tooLarge = 6,          // the data would outgrow the 32-bit size fields
        closed = 7,
    };

    static std::expected<AudioFile, AudioError> forWriting(const std::filesystem::path& path,
                                                           const AudioSettings& settings,
                                                           Creation creation = Creation::createNew);
    static std::expected<AudioFile, AudioError> forReading(const std::filesystem::path& path);

    AudioFile(AudioFile&& other) noexcept;
    ~AudioFile(); // closes, ignoring a failure
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    const std::filesystem::path& url() const { return path_; }
    const AudioFormat& fileFormat() const { return header_.format; }
    AudioFormat processingFormat() const {
        return AudioFormat::standard(header_.format.sampleRate, header_.format.channelCount);
    }
    // Frames in the file (written so far, or readable when it was opened).
    std::int64_t length() const { return length_; }
    std::int64_t framePosition() const { return position_; }

    // Appends the buffer's frames.
    std::expected<void, AudioError> write(const PCMBuffer& buffer);
    // Reads from the frame position as many frames as the buffer holds, fewer at the end of the file.
    std::expected<void, AudioError> read(PCMBuffer& buffer);
    // Completes the header of a written file and closes it.
    std::expected<void, AudioError> close();

private:
    AudioFile(std::filesystem::path path, int fd, bool writing, WaveHeader header, std::int64_t length);

    std::filesystem::path path_;
    int fd_ = -1;
    bool writing_ = false;
    WaveHeader header_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    std::vector<unsigned char> bytes_; // the samples of one write or read
};

} // namespace marlet::platform
