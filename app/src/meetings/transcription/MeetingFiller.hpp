#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingFiller {

// What a live stretch made only of filler words is; the raw values go into the log.
enum class Kind { hesitation, englishFiller };

inline constexpr std::string_view enabledKey = "meetingLiveDropsFillers";
// English acknowledgements count as filler only below this peak; hesitations at any level.
inline constexpr double quietDB = -40.0;

std::string_view rawValue(Kind kind);
std::optional<Kind> kind(std::string_view raw);

// Whether the live transcription drops filler stretches; on unless set otherwise.
bool enabled();
// The lowercased runs of letters of the text; everything else separates them.
std::vector<std::string> words(std::string_view text);
std::optional<Kind> classify(std::string_view text);
std::optional<Kind> classify(std::string_view text, double peakDB);

} // namespace marlet::MeetingFiller
