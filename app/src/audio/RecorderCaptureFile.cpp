// The capture file's name, format, completeness and sweep, and the microphone permission: the
// static side of the recorder.
#include "audio/MicrophoneGrantInjection.hpp"
#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "platform/audio/CaptureDevice.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/LittleEndian.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

constexpr std::string_view namePrefix = "marlet_rec_";
constexpr std::string_view nameSuffix = ".wav";
// The smallest plain PCM header: 12 bytes of RIFF and WAVE, 24 of format chunk and 8 of data chunk
// header.
constexpr std::size_t headerBytes = 44;
// Only this much of the file is read for the completeness check, so the data chunk's header must
// lie inside it; the samples may run far past it.
constexpr std::size_t completenessWindow = 16384;

// Shared through the platform object, so that all calls to makeCaptureURL there draw from one
// sequence; the first number is 1.
struct CaptureNameCounter {
    std::atomic<std::uint64_t> value = 0;
};

std::uint64_t unixMilliseconds() {
    return static_cast<std::uint64_t>(platform::Clock::active().now().unix() * 1000.0);
}

using platform::le32;

bool isRecordingName(std::string_view name) {
    return name.starts_with(namePrefix) && name.ends_with(nameSuffix);
}

double modificationTime(const struct stat& info) {
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

} // namespace

const platform::AudioSettings& Recorder::captureSettings() {
    static const platform::AudioSettings settings{
        platform::AudioSettings::linearPCM, 16000.0, 1, 16, false, false, std::nullopt};
    return settings;
}

Recorder::Path Recorder::captureFolder() {
    return platform::Files::temporaryDirectory();
}

std::expected<Recorder::Path, platform::AudioError> Recorder::makeCaptureURL() {
    auto& counter = platform::Platform::current().shared<CaptureNameCounter>();
    return makeCaptureFile([&counter] { return ++counter.value; });
}

// The name joins the time in milliseconds and the number, such as marlet_rec_1700000000000_1.wav.
// The file is created at once with mode 0600, which reserves the name. Only EEXIST leads to
// another try, with a new number and a fresh time; other errors return immediately, and running
// out of tries is reported as EEXIST.
std::expected<Recorder::Path, platform::AudioError>
Recorder::makeCaptureFile(const std::function<std::uint64_t()>& nextNumber) {
    const Path folder = captureFolder();
    for (int attempt = 0; attempt < captureNameTries; ++attempt) {
        const std::uint64_t number = nextNumber();
        Path url = folder / (std::string(namePrefix) + std::to_string(unixMilliseconds()) + "_" +
                             std::to_string(number) + std::string(nameSuffix));
        auto file = platform::OwnFile::open(url, platform::OwnFile::createNew, 0600);
        if (file) {
            return url;
        }
        if (file.error().code != EEXIST) {
            return std::unexpected(platform::AudioError::posix(file.error().code, "create " + url.string()));
        }
    }
    return std::unexpected(
        platform::AudioError::posix(EEXIST, "create a capture file in " + folder.string()));
}

bool Recorder::microphoneGranted() {
    return !MicrophoneGrantInjection::forcesNotGranted() &&
           platform::CaptureDevice::authorizationStatus() ==
               platform::CaptureDevice::AuthorizationStatus::authorized;
}

// Walks the chunks from byte 12 until it meets the data chunk, whose size must equal exactly what
// follows its header. In a file of 32044 bytes with that header at 36, the size must be 32044 - 44
// = 32000. A smaller size, from a header not brought up to date or from chunks after the audio,
// means incomplete, and so does a file of 44 bytes or fewer.
bool Recorder::isCaptureFileComplete(const Path& url) {
    struct stat info {};
    if (::stat(url.c_str(), &info) != 0 || info.st_size <= static_cast<off_t>(headerBytes)) {
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    std::array<unsigned char, completenessWindow> bytes{};
    std::ifstream file(url, std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    const auto read = static_cast<std::uint64_t>(file.gcount());
    if (read < headerBytes || std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + 8, 4) != "WAVE") {
        return false;
    }
    for (std::uint64_t offset = 12; offset + 8 <= read;) {
        const std::string_view id(reinterpret_cast<const char*>(bytes.data()) + offset, 4);
        const std::uint64_t size = le32(bytes.data() + offset + 4);
        if (id == "data") {
            return size != 0 && size == fileSize - (offset + 8);
        }
        // A chunk before the audio that is empty or claims at least the whole file cannot be
        // stepped over sensibly, so the walk ends here.
        if (size == 0 || size >= fileSize) {
            return false;
        }
        // RIFF pads odd chunks to an even length: a chunk of 27 bytes moves the offset by 8 + 27 +
        // 1 = 36.
        offset += 8 + size + (size & 1);
    }
    return false;
}

// Goes over the capture folder, deletes recordings past the age limit and takes group and other
// access from the rest. A folder that cannot be listed is left alone.
void Recorder::lockOldRecordings() {
    const Path folder = captureFolder();
    auto names = platform::Files::list(folder);
    if (!names) {
        return;
    }
    const double now = platform::Clock::active().now().unix();
    int locked = 0;
    for (const std::string& name : *names) {
        if (!isRecordingName(name)) {
            continue;
        }
        const Path path = folder / name;
        struct stat info {};
        // With lstat a symbolic link is judged as a link and skipped, so only regular files of
        // this user are deleted or changed.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
            continue;
        }
        if (now - modificationTime(info) > oldRecordingAge) {
            (void)platform::Files::remove(path);
            continue;
        }
        // The mask picks the group and other bits: 0644 gives 044 and is changed, 0600 gives 0 and
        // is neither touched nor counted.
        if ((info.st_mode & 077) != 0 && ::fchmodat(AT_FDCWD, path.c_str(), 0600, AT_SYMLINK_NOFOLLOW) == 0) {
            ++locked;
        }
    }
    if (locked > 0) {
        Log::write("recordings: " + std::to_string(locked) + " old files locked to mode 0600");
    }
}

} // namespace marlet
