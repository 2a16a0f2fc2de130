/*
 * Converts the profile's enum values to their stored spellings and back through pairs of parallel
 * arrays. Going to text, the enumerator's number indexes the name array; coming from text, the
 * names are scanned and the value at the same position is taken. Both directions therefore rest on
 * one order shared by the enum's declaration, its value array and its name array.
 */
#include "ai/ReplyProfile.hpp"

#include <array>

namespace marlet {
namespace {

// A new medium needs an entry here and in the names at the same position, with both sizes raised;
// without it rawValue would index past the end.
constexpr std::array<ReplyProfile::Medium, 4> replyMedia{
    ReplyProfile::Medium::automatic, ReplyProfile::Medium::letter, ReplyProfile::Medium::chat,
    ReplyProfile::Medium::comment};
constexpr std::array<std::string_view, 4> replyMediumNames{"auto", "letter", "chat", "comment"};
constexpr std::array<ReplyProfile::Tone, 4> replyTones{
    ReplyProfile::Tone::automatic, ReplyProfile::Tone::formal, ReplyProfile::Tone::neutral,
    ReplyProfile::Tone::casual};
constexpr std::array<std::string_view, 4> replyToneNames{"auto", "formal", "neutral", "casual"};
constexpr std::array<ReplyProfile::Length, 3> replyLengths{
    ReplyProfile::Length::matchIncoming, ReplyProfile::Length::brief, ReplyProfile::Length::detailed};
constexpr std::array<std::string_view, 3> replyLengthNames{"matchIncoming", "short", "detailed"};

// Both arrays share `count`, so a pair of unequal length does not compile. Letter case counts:
// "short" sits at index 1 and gives Length::brief, while "Short" or "brief" gives nothing.
template <typename Value, std::size_t count>
std::optional<Value> replyProfileValue(const std::array<Value, count>& values,
                                       const std::array<std::string_view, count>& names,
                                       std::string_view raw) {
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i] == raw) {
            return values[i];
        }
    }
    return std::nullopt;
}

} // namespace

// The span points at an array with static storage, so callers may keep it.
std::span<const ReplyProfile::Medium> ReplyProfile::allMedia() {
    return replyMedia;
}
std::span<const ReplyProfile::Tone> ReplyProfile::allTones() {
    return replyTones;
}
std::span<const ReplyProfile::Length> ReplyProfile::allLengths() {
    return replyLengths;
}
std::string_view ReplyProfile::rawValue(Medium medium) {
    return replyMediumNames[static_cast<std::size_t>(medium)];
}
std::string_view ReplyProfile::rawValue(Tone tone) {
    return replyToneNames[static_cast<std::size_t>(tone)];
}
std::string_view ReplyProfile::rawValue(Length length) {
    return replyLengthNames[static_cast<std::size_t>(length)];
}
std::optional<ReplyProfile::Medium> ReplyProfile::mediumOf(std::string_view raw) {
    return replyProfileValue(replyMedia, replyMediumNames, raw);
}
std::optional<ReplyProfile::Tone> ReplyProfile::toneOf(std::string_view raw) {
    return replyProfileValue(replyTones, replyToneNames, raw);
}
std::optional<ReplyProfile::Length> ReplyProfile::lengthOf(std::string_view raw) {
    return replyProfileValue(replyLengths, replyLengthNames, raw);
}

} // namespace marlet
