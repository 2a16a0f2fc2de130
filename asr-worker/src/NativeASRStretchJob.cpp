/*
 * Checks a decode command, reads the named bytes from the capture file, compares their digest with
 * the command's and only then lets the back end decode them. Each failure leaves as an exception
 * with a reason code, so a returned event means that every step succeeded.
 */
#include "NativeASRStretchJob.hpp"

#include "NativeASRCaptureFile.hpp"
#include "NativeASRWave.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Clock.hpp"

#include <limits>

namespace marlet::NativeASRStretchJob {

using namespace NativeASRCommand;

namespace {

// The stretch's PCM bytes, read from the saved capture.
std::string readStretch(const std::string& path, std::int64_t offset, std::int64_t bytes) {
    const auto file = NativeASRCaptureFile::open(path);
    if (!file) {
        fail("stretch-read-failed");
    }
    const auto header = file->readAt(0, NativeASRCaptureFile::headerReadLength);
    if (!header) {
        fail("stretch-read-failed");
    }
    // The command's offset counts from the first PCM byte, so the header length has to be found
    // first.
    const auto dataOffset = NativeASRWave::dataOffset(*header);
    if (!dataOffset) {
        fail("stretch-header-incomplete");
    }
    // An offset that no file position can reach lies past the end of any file.
    if (offset > std::numeric_limits<std::int64_t>::max() - *dataOffset) {
        fail("stretch-audio-incomplete");
    }
    auto pcm = file->readAt(*dataOffset + offset, bytes);
    if (!pcm) {
        fail("stretch-read-failed");
    }
    // A short read means the file ends before the stretch does; part of a stretch is not decoded.
    if (static_cast<std::int64_t>(pcm->size()) < bytes) {
        fail("stretch-audio-incomplete");
    }
    return std::move(*pcm);
}

} // namespace

Json run(NativeASRBackend& backend, const Json& command) {
    const auto id = string(command, "id");
    const auto path = string(command, "path");
    const auto offset = integer(command, "offset");
    const auto bytes = integer(command, "bytes");
    const auto sha256 = string(command, "sha256");
    // Each optional is tested before it is dereferenced, so the order matters. Offset and length
    // must be even because a sample takes two bytes.
    if (!id || id->empty() || !isAbsolute(path) || !offset || *offset % 2 != 0 || !bytes || *bytes < 1 ||
        *bytes % 2 != 0 || *bytes >= 4294967296 || !sha256) {
        fail("invalid-stretch");
    }
    // The pointer form of the cast gives null for a back end without stretch decoding, where the
    // reference form would throw.
    auto* decoding = dynamic_cast<NativeASRStretchDecoding*>(&backend);
    if (decoding == nullptr) {
        fail("stretch-decode-unsupported");
    }
    std::string pcm;
    try {
        pcm = readStretch(*path, *offset, *bytes);
    } catch (...) {
        // Reasons set in readStretch, such as "stretch-audio-incomplete", pass through unchanged;
        // any other exception becomes "stretch-read-failed".
        throw NativeASRWorkerFailure(NativeASRWorkerFailure::reasonOfCurrent("stretch-read-failed"));
    }
    const std::string digest = platform::Crypto::sha256Hex(pcm);
    if (digest != *sha256) {
        fail("stretch-audio-mismatch");
    }
    const std::vector<float> floats = samples(pcm);
    // The clock is read right around the decoding, so native_ms leaves out reading, hashing and
    // sample conversion. A difference of 0.25 s is passed on as 250.
    const double t0 = platform::Clock::active().uptime();
    const auto stretch = decoding->decodeStretch(floats);
    const double t1 = platform::Clock::active().uptime();
    Json words = Json::array();
    for (const auto& word : stretch.words) {
        words.push_back({{"text", word.text}, {"start", word.start}, {"end", word.end}});
    }
    return Json{{"type", "decoded"},
                {"id", *id},
                {"text", stretch.text},
                {"words", std::move(words)},
                {"bytes", *bytes},
                {"sha256", digest},
                {"native_ms", roundedMilliseconds((t1 - t0) * 1000)}};
}

} // namespace marlet::NativeASRStretchJob
