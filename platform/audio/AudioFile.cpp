/*
 * Writes and reads WAVE files through a descriptor the object owns, converting between one float
 * array per channel and interleaved little-endian bytes. A file for writing starts with a header
 * that declares no data; writes append frames and count them, and closing puts the final size into
 * the header, which until then does not show the real length. A file for reading has its header
 * parsed once and is then read forward from a frame position. The direction is fixed at opening,
 * and write() and read() each refuse a file opened for the other.
 */
#include "platform/audio/AudioFile.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace marlet::platform {
namespace {

AudioError fileError(AudioFile::Failure failure, std::string message) {
    return {std::string(AudioError::fileDomain), static_cast<std::int64_t>(failure), std::move(message)};
}

// 16-bit little-endian integer PCM: the one sample format files are written in.
std::expected<AudioFormat, AudioError> writtenFormat(const AudioSettings& s) {
    // The rate and channel count must be given, while the other settings default to the supported
    // choice. The product is the bytes per second, which a WAVE header holds in 32 bits: 48000 Hz
    // in stereo gives 48000 * 2 * 2 = 192000.
    const bool supported =
        s.formatID.value_or(AudioSettings::linearPCM) == AudioSettings::linearPCM && s.sampleRate &&
        s.numberOfChannels && *s.sampleRate >= 1 && *s.sampleRate * *s.numberOfChannels * 2 <= 4294967295.0 &&
        s.bitDepth.value_or(16) == 16 && !s.isFloat.value_or(false) && !s.isBigEndian.value_or(false);
    // The header's rate is a whole number, so 44100.5 becomes 44100. The rate is read only when
    // supported, because otherwise it may be absent.
    AudioFormat format{supported ? std::floor(*s.sampleRate) : 0, s.numberOfChannels.value_or(0),
                       AudioFormat::Sample::int16, true};
    if (!supported || !format.isValid()) {
        return std::unexpected(fileError(AudioFile::Failure::unsupportedFormat,
                                         "files are written as 16-bit integer linear PCM"));
    }
    return format;
}

// Whole buffers or none, so the samples on disk stay whole frames after a full disk.
std::expected<void, AudioError> writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    if (const int code = OwnFile::writeWholeDescriptor(fd, bytes, size); code != 0) {
        return std::unexpected(AudioError::posix(code, "write"));
    }
    return {};
}

std::expected<void, AudioError> writeAt(int fd, std::uint64_t offset, const std::string& bytes) {
    if (::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size())) {
        return std::unexpected(AudioError::posix(errno, "write header"));
    }
    return {};
}

std::uint64_t sizeOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// A new file, or the empty private file reserved for it (OwnFile's checks, and still empty).
FileResult<FileDescriptor> openForWriting(const std::filesystem::path& path, AudioFile::Creation creation) {
    if (creation == AudioFile::Creation::createNew) {
        return OwnFile::open(path, OwnFile::createNew, 0600);
    }
    auto file = OwnFile::open(path, OwnFile::writeExisting, 0600);
    if (file && sizeOf(file->get()) != 0) {
        // A reserved file that already has content gets the same error as a taken name, so its
        // data is not overwritten.
        return std::unexpected(FileError{EEXIST, path, "open"});
    }
    return file;
}

} // namespace

AudioFile::AudioFile(std::filesystem::path path, int fd, bool writing, WaveHeader header, std::int64_t length)
    : path_(std::move(path)), fd_(fd), writing_(writing), header_(header), length_(length),
      position_(writing ? length : 0) {}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
AudioFile::AudioFile(AudioFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), writing_(other.writing_),
      header_(other.header_), length_(other.length_), position_(other.position_),
      bytes_(std::move(other.bytes_)) {}

// Completes a file that was not closed, but drops the result; a caller that must know whether the
// header was written calls close() itself.
AudioFile::~AudioFile() {
    (void)close();
}

std::expected<AudioFile, AudioError> AudioFile::forWriting(const std::filesystem::path& path,
                                                           const AudioSettings& settings, Creation creation) {
    auto format = writtenFormat(settings);
    if (!format) {
        return std::unexpected(format.error());
    }
    auto file = openForWriting(path, creation);
    if (!file) {
        // A refusal reads as the file being taken: what is there is not the caller's.
        const int code = file.error().code != 0 ? file.error().code : EEXIST;
        return std::unexpected(AudioError::posix(code, "create " + path.string()));
    }
    // From here until the AudioFile takes it over, the descriptor has to be closed by hand on
    // failure.
    const int fd = file->release();
    const std::string header = WaveHeader::canonical(format->sampleRate, format->channelCount, 0);
    if (auto written = writeAll(fd, reinterpret_cast<const unsigned char*>(header.data()), header.size());
        !written) {
        ::close(fd);
        ::unlink(path.c_str());
        return std::unexpected(written.error());
    }
    return AudioFile(path, fd, true, WaveHeader{*format, WaveHeader::canonicalSize, 0}, 0);
}

std::expected<AudioFile, AudioError> AudioFile::forReading(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(AudioError::posix(errno, "open " + path.string()));
    }
    const std::uint64_t size = sizeOf(fd);
    auto header = WaveHeader::read(fd, size);
    if (!header) {
        ::close(fd);
        return std::unexpected(header.error());
    }
    return AudioFile(path, fd, false, *header, header->frames(size));
}

// Appends the buffer's frames as 16-bit samples. The format and size checks come before any
// output, so a refused buffer leaves the file as it was.
std::expected<void, AudioError> AudioFile::write(const PCMBuffer& buffer) {
    if (fd_ < 0 || !writing_) {
        return std::unexpected(fileError(Failure::closed, "the file is not open for writing"));
    }
    if (!(buffer.format() == processingFormat())) {
        return std::unexpected(fileError(Failure::formatMismatch,
                                         "buffer in " + buffer.format().description() +
                                             ", file processing format " + processingFormat().description()));
    }
    const std::uint32_t channels = header_.format.channelCount;
    const std::uint64_t frames = buffer.frameLength();
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(length_) * header_.blockAlign();
    // The header's 32-bit size field counts 36 bytes of header besides the samples, so the sum
    // must fit it. At 4 bytes a frame the limit is 1073741814 frames.
    if (36 + dataBytes + frames * header_.blockAlign() > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(fileError(Failure::tooLarge, "the file would exceed 4 GiB"));
    }
    bytes_.resize(frames * header_.blockAlign());
    unsigned char* out = bytes_.data();
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (std::uint32_t c = 0; c < channels; ++c) {
            // The unsigned type lets the sample be split into plain bytes, low one first: -2
            // becomes 0xFFFE and is stored as FE FF.
            const auto value =
                static_cast<std::uint16_t>(PCMBuffer::int16Sample(buffer.floatChannelData(c)[f]));
            *out++ = static_cast<unsigned char>(value & 0xFF);
            *out++ = static_cast<unsigned char>(value >> 8);
        }
    }
    if (auto written = writeAll(fd_, bytes_.data(), bytes_.size()); !written) {
        return written;
    }
    // The count grows only after the whole buffer is written, so a failed write adds nothing to
    // the size that close() records.
    length_ += static_cast<std::int64_t>(frames);
    position_ = length_;
    return {};
}

// Fills the buffer with the next frames, up to its capacity. At the end of the file it succeeds
// with a frame length of 0, which is how a caller knows to stop.
std::expected<void, AudioError> AudioFile::read(PCMBuffer& buffer) {
    if (fd_ < 0 || writing_) {
        return std::unexpected(fileError(Failure::closed, "the file is not open for reading"));
    }
    if (!(buffer.format() == processingFormat())) {
        return std::unexpected(fileError(Failure::formatMismatch,
                                         "buffer in " + buffer.format().description() +
                                             ", file processing format " + processingFormat().description()));
    }
    const std::uint32_t block = header_.blockAlign();
    // With 1000 frames in the file, position 900 and room for 512, this asks for 100. The inner
    // maximum keeps a position past the end from giving a negative count.
    const auto wanted = static_cast<std::uint64_t>(
        std::min<std::int64_t>(buffer.frameCapacity(), std::max<std::int64_t>(0, length_ - position_)));
    bytes_.resize(wanted * block);
    std::size_t got = 0;
    // The place is computed from the frame position for each call, and pread leaves the
    // descriptor's own offset alone.
    const std::uint64_t offset = header_.dataOffset + static_cast<std::uint64_t>(position_) * block;
    // One pread may return fewer bytes than asked, so the loop goes on until the request is filled
    // or the file ends.
    while (got < bytes_.size()) {
        const ssize_t n =
            ::pread(fd_, bytes_.data() + got, bytes_.size() - got, static_cast<off_t>(offset + got));
        // A signal interrupted the call before it read anything, so it is simply repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::unexpected(AudioError::posix(errno, "read " + path_.string()));
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // The division drops a frame cut off by the end of the file: 10 bytes at 4 a frame give 2
    // frames.
    const auto frames = static_cast<std::uint32_t>(got / block);
    const bool isFloat = header_.format.sample == AudioFormat::Sample::float32;
    for (std::uint32_t c = 0; c < header_.format.channelCount; ++c) {
        float* out = buffer.floatChannelData(c);
        for (std::uint32_t f = 0; f < frames; ++f) {
            // In 16-bit stereo, frame 3 of channel 1 starts at byte 3 * 4 + 1 * 2 = 14.
            const unsigned char* at =
                bytes_.data() + std::size_t{f} * block + c * header_.format.bytesPerSample();
            if (isFloat) {
                // The top byte is widened to unsigned first, since shifting 128 or more by 24 goes
                // beyond the range of int. The bytes 00 00 80 3F form 0x3F800000, which is 1.0.
                const std::uint32_t bits =
                    at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t{at[3]} << 24);
                out[f] = std::bit_cast<float>(bits);
            } else {
                // The narrowing cast brings back the sign: FE FF reads as 0xFFFE and becomes -2.
                out[f] = PCMBuffer::floatSample(static_cast<std::int16_t>(at[0] | (at[1] << 8)));
            }
        }
    }
    buffer.setFrameLength(frames);
    // Only decoded frames count, so the next read starts on a frame boundary.
    position_ += frames;
    return {};
}

std::expected<void, AudioError> AudioFile::close() {
    if (fd_ < 0) {
        return {};
    }
    // The member is cleared before anything can fail, so a second call, the destructor's included,
    // does nothing and reports success.
    const int fd = std::exchange(fd_, -1);
    std::expected<void, AudioError> result;
    if (writing_) {
        // The size check in write() keeps this product within 32 bits.
        const auto dataBytes = static_cast<std::uint32_t>(length_ * header_.blockAlign());
        result = writeAt(
            fd, 0, WaveHeader::canonical(header_.format.sampleRate, header_.format.channelCount, dataBytes));
    }
    // The descriptor is closed even if the header could not be written, and that earlier error is
    // the one returned.
    if (::close(fd) != 0 && result) {
        result = std::unexpected(AudioError::posix(errno, "close " + path_.string()));
    }
    return result;
}

} // namespace marlet::platform
