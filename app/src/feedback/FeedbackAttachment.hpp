#pragma once

#include "feedback/FeedbackValidationError.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace marlet {

// A picture or video attached to feedback, as it was when attached: its size and digest let every
// later step refuse a file that was moved, replaced or edited instead of sending another one.
struct FeedbackAttachment {
    std::filesystem::path url;
    std::string contentType;
    std::int64_t sizeBytes = 0;
    std::string localSHA256; // the 32 raw bytes of the digest

    std::string fileName() const { return url.filename().string(); }
    bool isImage() const { return contentType.starts_with("image/"); }

    // Examines the file at `url` without following a link and reads it once for its digest, in
    // pieces, so a large video costs little memory.
    static std::expected<FeedbackAttachment, FeedbackValidationError> make(const std::filesystem::path& url);
    // Fails when the file on disk is no longer the one attached.
    std::expected<void, FeedbackValidationError> checkUnchanged() const;
    // The attachment made afresh from its file, when that is still the one attached.
    std::expected<FeedbackAttachment, FeedbackValidationError> remade() const;
    // The file's bytes, when they are still those attached. A file that grew since (a recording
    // still being written) is refused after `sizeBytes` + 1 bytes, never read whole.
    std::expected<std::string, FeedbackValidationError> verifiedData() const;

    bool operator==(const FeedbackAttachment&) const = default;
};

} // namespace marlet
