/*
 * Decides by extension and size whether a file may go with feedback: verdict first asks
 * contentType for a media type, then picks the size limit by whether that type is an image.
 */
#include "feedback/FeedbackAttachmentPolicy.hpp"

#include "platform/foundation/Text.hpp"

#include <array>
#include <utility>

namespace marlet::FeedbackAttachmentPolicy {

std::optional<std::string> contentType(std::string_view extension) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> types{{
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"mp4", "video/mp4"},
        {"mov", "video/quicktime"},
    }};
    const std::string lowered = platform::Text::lowercased(extension);
    for (const auto& [known, type] : types) {
        if (known == lowered) {
            return std::string(type);
        }
    }
    return std::nullopt;
}

Verdict verdict(std::string_view extension, std::int64_t sizeBytes) {
    auto type = contentType(extension);
    // The type is settled before the size, so a "txt" file of 0 bytes is unsupported, not empty.
    if (!type) {
        return {Verdict::Kind::unsupported, {}, 0};
    }
    if (sizeBytes <= 0) {
        return {Verdict::Kind::empty, {}, 0};
    }
    // A 12 MiB png is too large, with 10485760 as its limit, while an mp4 of that size passes.
    const std::int64_t limit = type->starts_with("image/") ? maximumImageBytes : maximumVideoBytes;
    if (sizeBytes > limit) {
        return {Verdict::Kind::tooLarge, {}, limit};
    }
    return {Verdict::Kind::accepted, std::move(*type), 0};
}

} // namespace marlet::FeedbackAttachmentPolicy
