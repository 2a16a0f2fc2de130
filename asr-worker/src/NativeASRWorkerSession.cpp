/*
 * Follows a capture file while it is being written and feeds its PCM to a recognition stream. Each
 * pump reads the next piece after consumed_, pushes it and adds the same bytes to the digest,
 * returning at most one event. finish pumps up to the size the client names, compares digests and
 * then asks the stream for its final text. Failures are thrown with a reason code, and the owner
 * is expected to call close afterwards.
 */
#include "NativeASRWorkerSession.hpp"

#include "NativeASRWave.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "platform/runtime/Clock.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

using namespace NativeASRCommand;

// started_ is the origin for both the deadline and first_audio_ms, so waiting for the header
// counts towards them.
NativeASRWorkerSession::NativeASRWorkerSession(std::string token, std::string path, bool silenceFlush)
    : token_(std::move(token)), path_(std::move(path)), started_(uptime()), silenceFlush_(silenceFlush) {}

double NativeASRWorkerSession::uptime() const {
    return platform::Clock::active().uptime();
}

std::unique_ptr<NativeASRWorkerSession> NativeASRWorkerSession::start(NativeASRBackend& backend,
                                                                      const Json& command) {
    const auto id = string(command, "id");
    const auto path = string(command, "path");
    const auto language = string(command, "language");
    // A missing id, a bad path and an unknown language all give the same reason.
    if (!id || id->empty() || !isAbsolute(path) || !language ||
        !backend.supportedLanguages().contains(*language)) {
        fail("unsupported-language");
    }
    const auto flush = command.find("silence_flush");
    // A missing or non-boolean flag counts as false and does not fail the start.
    const bool silenceFlush = flush != command.end() && flush->is_boolean() && flush->get<bool>();
    std::unique_ptr<NativeASRWorkerSession> session(new NativeASRWorkerSession(*id, *path, silenceFlush));
    // The stream is made last, so a refused command never creates one.
    session->stream_ = backend.makeStream(*language);
    return session;
}

// Reads the header until it is complete; false while it is not.
bool NativeASRWorkerSession::readHeader() {
    std::optional<std::int64_t> offset;
    std::int64_t read = 0;
    try {
        const auto bytes = file_->readAt(0, NativeASRCaptureFile::headerReadLength);
        if (!bytes) {
            fail("capture-read-failed");
        }
        read = static_cast<std::int64_t>(bytes->size());
        offset = NativeASRWave::dataOffset(*bytes);
    } catch (...) {
        // Codes from the wave parser, such as "unsupported-pcm", are kept; foreign exceptions
        // become "capture-read-failed".
        throw NativeASRWorkerFailure(NativeASRWorkerFailure::reasonOfCurrent("capture-read-failed"));
    }
    if (offset) {
        offset_ = offset;
        return true;
    }
    // A shorter read means the file may still grow, so the next pump tries again. A full read
    // without a data chunk will not improve by waiting.
    if (read >= NativeASRCaptureFile::headerReadLength) {
        fail("wave-header-too-large");
    }
    return false;
}

std::optional<NativeASRCommand::Json> NativeASRWorkerSession::pump(std::int64_t limit, bool live) {
    // Checked on each pump, including those made by finish.
    if (uptime() - started_ > deadlineSeconds) {
        fail("capture-deadline");
    }
    if (!file_) {
        file_ = NativeASRCaptureFile::open(path_);
        if (!file_) {
            fail("capture-open-failed");
        }
    }
    if (!offset_ && !readHeader()) {
        return std::nullopt;
    }
    const auto status = file_->status();
    if (!status) {
        fail("capture-stat-failed");
    }
    // The open descriptor still works after the file's last name is gone, so the link count is
    // what reveals a removal.
    if (status->st_nlink == 0) {
        fail("capture-replaced-or-removed");
    }
    const std::int64_t available = static_cast<std::int64_t>(status->st_size) - *offset_;
    // A file now smaller than what was already consumed has been cut or rewritten, and its audio
    // no longer matches the digest.
    if (available > maximumBytes || available < consumed_) {
        fail("capture-size-changed-or-exceeded");
    }
    std::int64_t want = std::min(available - consumed_, pumpBytes);
    if (!live) {
        want = std::min(limit - consumed_, want);
    }
    // Keeps to whole 16-bit samples: with 601 bytes wanted, 600 are read and the odd one waits for
    // a later pump.
    want -= want % 2;
    if (want < 1) {
        return live ? checkQuietBoundary(available) : std::nullopt;
    }
    const auto bytes = file_->readAt(*offset_ + consumed_, want);
    if (!bytes) {
        fail("capture-read-failed");
    }
    if (static_cast<std::int64_t>(bytes->size()) < want) {
        fail("short-pcm-read");
    }
    if (!firstAudioMilliseconds_) {
        firstAudioMilliseconds_ = static_cast<std::int64_t>((uptime() - started_) * 1000);
    }
    const std::vector<float> floats = samples(*bytes);
    const double t0 = uptime();
    const auto result = stream_->push(floats);
    quietBoundary_.feed(floats);
    nativeMilliseconds_ += (uptime() - t0) * 1000;
    // digest_ and consumed_ must advance over the same bytes, because finish compares the digest
    // of exactly the first consumed_ bytes.
    digest_.update(*bytes);
    consumed_ += want;

    if (result) {
        // A final result belongs to finish alone; one that arrives from a push is treated as a
        // failure.
        if (result->final) {
            fail("unexpected-endpoint");
        }
        if (!result->text.empty() && result->text != lastPartial_) {
            lastPartial_ = result->text;
            lastRecognitionBytes_ = consumed_;
            Json event{{"type", "partial"}, {"id", token_}, {"text", result->text}, {"bytes", consumed_}};
            event["first_audio_ms"] = *firstAudioMilliseconds_;
            // Returning here skips the quiet check for this pump; a boundary that is due stays due
            // and can go out on a later one.
            return event;
        }
    }
    return checkQuietBoundary(available);
}

std::optional<NativeASRCommand::Json> NativeASRWorkerSession::checkQuietBoundary(std::int64_t available) {
    // The boundary needs all available audio consumed and no new text for 64000 bytes, which is
    // 32000 samples or 2 s at 16 kHz.
    if (!silenceFlush_ || !quietBoundary_.isDue() || available != consumed_ ||
        consumed_ - lastRecognitionBytes_ < 64000 || !lastPartial_ || lastPartial_->empty()) {
        return std::nullopt;
    }
    // Until a loud frame clears the mark, the same silence yields no second boundary.
    quietBoundary_.markEmitted();
    return Json{{"type", "phrase_boundary"}, {"id", token_}, {"text", *lastPartial_}, {"bytes", consumed_}};
}

NativeASRCommand::Json NativeASRWorkerSession::finish(const Json& command) {
    const auto bytes = integer(command, "bytes");
    if (!bytes || *bytes < 1 || *bytes > maximumBytes || *bytes % 2 != 0 || !string(command, "sha256")) {
        fail("invalid-final-size");
    }
    // The stream and the digest already hold consumed_ bytes and nothing here takes any back, so a
    // smaller final size cannot be met.
    if (consumed_ > *bytes) {
        fail("final-trim-requires-fallback");
    }
    while (consumed_ < *bytes) {
        const std::int64_t before = consumed_;
        // Partial events returned here are dropped, as the final text follows.
        pump(*bytes, false);
        // No progress means the file holds less than the client announced; failing here keeps the
        // loop from spinning.
        if (consumed_ == before) {
            fail("final-audio-incomplete");
        }
    }
    const std::string digest = digest_.finishHex();
    // Compared before the stream is finished, so no final text is produced for audio that differs
    // from the client's.
    if (digest != *string(command, "sha256")) {
        fail("final-audio-mismatch");
    }
    const double t0 = uptime();
    const auto result = stream_->finish();
    nativeMilliseconds_ += (uptime() - t0) * 1000;
    if (!result || !result->final) {
        fail("missing-final");
    }
    Json event{{"type", "final"},      {"id", token_},
               {"text", result->text}, {"bytes", consumed_},
               {"sha256", digest},     {"native_ms", roundedMilliseconds(nativeMilliseconds_)}};
    if (result->steps) {
        event["steps"] = *result->steps;
    }
    return event;
}

void NativeASRWorkerSession::close() noexcept {
    // A second call does nothing, so the stream is closed at most once from here.
    if (closed_) {
        return;
    }
    closed_ = true;
    if (stream_) {
        stream_->close();
    }
    file_.reset();
}

} // namespace marlet
