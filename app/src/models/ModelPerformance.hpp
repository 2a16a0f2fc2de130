#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlet {

// Built-in estimates of how fast a catalogue model recognises speech on this Mac's chip, and each
// catalogue model's download size. Nothing is measured.
namespace ModelPerformance {

// Seconds that 10 s of audio take: from `lower` to `upper`.
struct Estimate {
    double lower = 0;
    double upper = 0;
    bool operator==(const Estimate&) const = default;
};

inline constexpr std::string_view referenceChip = "Apple M5 Pro";
inline constexpr std::string_view localeOverrideVariable = "VELTANE_UI_LANGUAGE_OVERRIDE";

// The processor's brand name as read, once; "Mac" when it cannot be read.
const std::string& chipName();
bool isReferenceChip(std::string_view chip);
// Per chip: the estimate of "q5", then of "parakeet-tdt-v3".
const std::map<std::string, std::pair<Estimate, Estimate>, std::less<>>& chipTable();
std::optional<Estimate> estimate(std::string_view modelID, std::string_view chip);
// "0.5–4", "0,5–4": at most one fraction digit.
std::string rangeText(double lower, double upper, std::string_view locale);
// None when dictation runs on the streaming model or the chip has no estimate for the model.
std::optional<std::string> estimateText(std::string_view modelID, bool usesBridge);
std::string estimateCaption();
// Empty for an id outside the catalogue.
std::string downloadSizeText(std::string_view modelID);

} // namespace ModelPerformance
} // namespace marlet
