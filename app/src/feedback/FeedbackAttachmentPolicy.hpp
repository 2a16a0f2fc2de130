#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::FeedbackAttachmentPolicy {

// A fixed setting of the build: while it is off the form offers no attachment. Nothing at run time
// turns it on; the rules below hold for any draft that carries a file all the same.
inline constexpr bool isEnabled = false;

inline constexpr std::int64_t maximumImageBytes = 10 * 1024 * 1024;
inline constexpr std::int64_t maximumVideoBytes = 25 * 1024 * 1024;

struct Verdict {
    enum class Kind { accepted, tooLarge, unsupported, empty };

    Kind kind = Kind::unsupported;
    std::string contentType;     // of `accepted`
    std::int64_t limitBytes = 0; // of `tooLarge`

    bool operator==(const Verdict&) const = default;
};

// The media type for a file extension, in any letter case; none for an extension not accepted.
std::optional<std::string> contentType(std::string_view extension);
// Whether a file of this extension and size may go with feedback. A file of exactly its limit may.
Verdict verdict(std::string_view extension, std::int64_t sizeBytes);

} // namespace marlet::FeedbackAttachmentPolicy
