/*
 * Follows a capture file as it grows and turns its PCM into draft text events. start checks the
 * command and takes a draft stream from the backend; after that a pump opens the file if needed,
 * finds where the PCM begins, reads the next piece and pushes it to the stream. base_, offset_ and
 * consumed_ together give the read position, so a pump that returns early leaves the next one to
 * carry on from the same place.
 */
#include "NativeASRDraftSession.hpp"

#include "NativeASRWave.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "platform/runtime/Clock.hpp"

#include <algorithm>

namespace marlet {

using namespace NativeASRCommand;

namespace {

double uptime() {
    return platform::Clock::active().uptime();
}

} // namespace

std::unique_ptr<NativeASRDraftSession> NativeASRDraftSession::start(NativeASRBackend& backend,
                                                                    const Json& command) {
    const auto id = string(command, "id");
    const auto path = string(command, "path");
    const auto offset = integerPart(command, "offset");
    // An odd offset is refused because a sample takes two bytes: starting at byte 3 would join
    // halves of two samples.
    if (!id || id->empty() || !isAbsolute(path) || !offset || *offset < 0 || *offset % 2 != 0) {
        fail("invalid-draft");
    }
    auto* drafts = dynamic_cast<NativeASRDraftDecoding*>(&backend);
    if (drafts == nullptr) {
        fail("draft-unsupported");
    }
    std::unique_ptr<NativeASRDraftSession> session(new NativeASRDraftSession(*id, *path, *offset));
    session->stream_ = drafts->makeDraftStream();
    return session;
}

std::optional<NativeASRCommand::Json> NativeASRDraftSession::pump() {
    if (!file_) {
        file_ = NativeASRCaptureFile::open(path_);
        if (!file_) {
            fail("draft-open-failed");
        }
    }
    try {
        return follow();
    } catch (...) {
        throw NativeASRWorkerFailure(NativeASRWorkerFailure::reasonOfCurrent("draft-read-failed"));
    }
}

std::optional<NativeASRCommand::Json> NativeASRDraftSession::follow() {
    if (!base_) {
        const auto header = file_->readAt(0, NativeASRCaptureFile::headerReadLength);
        if (!header) {
            fail("draft-read-failed");
        }
        base_ = NativeASRWave::dataOffset(*header);
        // A header that gives no data offset yet is not a failure; it is read again by the next
        // pump.
        if (!base_) {
            return std::nullopt;
        }
    }
    const auto length = file_->length();
    if (!length) {
        fail("draft-read-failed");
    }
    const std::int64_t available = *length - *base_ - offset_ - consumed_;
    if (available > behindLimit) {
        fail("draft-behind");
    }
    // With base 44, offset 32000, 16000 consumed and a length of 80045, 32001 bytes wait and 16000
    // are taken. With 7001 waiting, 7000 are taken and the odd byte stays until its other half is
    // written.
    std::int64_t want = std::min(available, pumpBytes);
    want -= want % 2;
    if (want < 1) {
        return std::nullopt;
    }
    const auto bytes = file_->readAt(*base_ + offset_ + consumed_, want);
    if (!bytes) {
        fail("draft-read-failed");
    }
    if (static_cast<std::int64_t>(bytes->size()) < want) {
        return std::nullopt; // the same bytes are read again by the next pump
    }
    const double t0 = uptime();
    const auto result = stream_->push(samples(*bytes));
    nativeMilliseconds_ += (uptime() - t0) * 1000;
    // Advanced after push returns, so bytes whose push threw are not reported as consumed.
    consumed_ += want;
    if (result && !result->text.empty() && result->text != lastText_) {
        lastText_ = result->text;
        return Json{{"type", "draft"}, {"id", token_}, {"text", result->text}, {"bytes", consumed_}};
    }
    return std::nullopt;
}

NativeASRCommand::Json NativeASRDraftSession::endEvent(const std::string& reason) const {
    return Json{{"type", "draft_end"},
                {"id", token_},
                {"reason", reason},
                {"bytes", consumed_},
                {"native_ms", roundedMilliseconds(nativeMilliseconds_)}};
}

void NativeASRDraftSession::close() noexcept {
    if (stream_) {
        stream_->close();
    }
    file_.reset();
}

} // namespace marlet
