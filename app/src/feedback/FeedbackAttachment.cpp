/*
 * Turns a file into an attachment record of type, size and SHA-256 digest, and later proves that
 * the file still matches it. make takes the record, remade takes it afresh and compares, and
 * verifiedData returns the bytes only if their size and digest agree. The record holds no content,
 * so each check reads the file again.
 */
#include "feedback/FeedbackAttachment.hpp"

#include "feedback/FeedbackAttachmentPolicy.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/Files.hpp"

#include <fcntl.h>

namespace marlet {
namespace {

using ValidationKind = FeedbackValidationError::Kind;

// Hashing in pieces keeps memory use independent of the file's size.
constexpr std::size_t digestPieceBytes = 64 * 1024;

std::unexpected<FeedbackValidationError> attachmentFailure(ValidationKind kind) {
    return std::unexpected(FeedbackValidationError::of(kind));
}

// Drops the leading dot and keeps the case: photo.PNG gives PNG, and a name without an extension
// gives an empty string.
std::string attachmentExtension(const std::filesystem::path& url) {
    std::string extension = url.extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

std::expected<std::string, FeedbackValidationError> attachmentDigest(const std::filesystem::path& url) {
    // O_NOFOLLOW makes the open fail if the last path component is a symbolic link, and O_NONBLOCK
    // keeps it from waiting if a pipe has taken the file's place.
    platform::FileHandle file(::open(url.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen()) {
        return attachmentFailure(ValidationKind::attachmentUnavailable);
    }
    platform::Crypto::Sha256 digest;
    for (;;) {
        auto piece = file.read(digestPieceBytes);
        if (!piece) {
            return attachmentFailure(ValidationKind::attachmentUnavailable);
        }
        // An empty piece marks the end of the file; read errors have already returned above.
        if (piece->empty()) {
            return digest.finish();
        }
        digest.update(*piece);
    }
}

} // namespace

std::expected<FeedbackAttachment, FeedbackValidationError>
FeedbackAttachment::make(const std::filesystem::path& url) {
    auto status = platform::Files::status(url);
    if (!status || status->kind != platform::FileStatus::Kind::regular) {
        return attachmentFailure(ValidationKind::attachmentUnavailable);
    }
    // Type and size are judged before hashing, so a refused file is never read through.
    auto verdict = FeedbackAttachmentPolicy::verdict(attachmentExtension(url), status->sizeBytes);
    using Verdict = FeedbackAttachmentPolicy::Verdict::Kind;
    switch (verdict.kind) {
    case Verdict::unsupported:
        return attachmentFailure(ValidationKind::attachmentUnsupported);
    case Verdict::empty:
        return attachmentFailure(ValidationKind::attachmentEmpty);
    case Verdict::tooLarge:
        return std::unexpected(FeedbackValidationError::attachmentTooLarge(verdict.limitBytes));
    case Verdict::accepted:
        break;
    }
    auto digest = attachmentDigest(url);
    if (!digest) {
        return std::unexpected(digest.error());
    }
    return FeedbackAttachment{url, std::move(verdict.contentType), status->sizeBytes, std::move(*digest)};
}

std::expected<void, FeedbackValidationError> FeedbackAttachment::checkUnchanged() const {
    auto now = remade();
    if (!now) {
        return std::unexpected(now.error());
    }
    return {};
}

// A file that can no longer be attached keeps the error from make: one emptied meanwhile is
// reported as empty, not as changed.
std::expected<FeedbackAttachment, FeedbackValidationError> FeedbackAttachment::remade() const {
    auto now = make(url);
    if (now &&
        (now->contentType != contentType || now->sizeBytes != sizeBytes || now->localSHA256 != localSHA256)) {
        return attachmentFailure(ValidationKind::attachmentChanged);
    }
    return now;
}

std::expected<std::string, FeedbackValidationError> FeedbackAttachment::verifiedData() const {
    // A negative size would turn into a huge read limit in the cast below.
    if (sizeBytes < 0) {
        return attachmentFailure(ValidationKind::attachmentChanged);
    }
    // The recorded size is the read limit, so a file that has grown is refused as too large, which
    // here means changed.
    auto bytes = platform::Files::read(url, static_cast<std::size_t>(sizeBytes));
    if (!bytes) {
        return attachmentFailure(bytes.error().refusal == platform::FileError::Refusal::tooLarge
                                     ? ValidationKind::attachmentChanged
                                     : ValidationKind::attachmentUnavailable);
    }
    // A file that shrank passes the read limit and is caught by its size. The digest is taken from
    // the very bytes returned, not from a second read.
    if (static_cast<std::int64_t>(bytes->size()) != sizeBytes ||
        platform::Crypto::sha256(*bytes) != localSHA256) {
        return attachmentFailure(ValidationKind::attachmentChanged);
    }
    return std::move(*bytes);
}

} // namespace marlet
