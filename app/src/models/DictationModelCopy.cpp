#include "models/DictationModelCopy.hpp"

#include <array>
#include <utility>

namespace marlet::DictationModelCopy {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> questionLines = {{
    {"tr", "For Turkish I will switch to Whisper: it is more accurate in this language."},
    {"id", "For Indonesian I will switch to Whisper: it is more accurate in this language."},
    {"vi", "For Vietnamese I will switch to Whisper: it is more accurate in this language."},
    {"ja", "For Japanese I will switch to Whisper: it is more accurate in this language."},
    {"ar", "For Arabic I will switch to Whisper: it is more accurate in this language."},
    {"el", "For Greek I will switch to Whisper: it is more accurate in this language."},
}};

} // namespace

std::string question(std::string_view language) {
    for (const auto& [code, line] : questionLines) {
        if (code == language) {
            return V4Text(line).resolvedString();
        }
    }
    return {};
}

std::string liveTypingLoss() {
    return V4Text("The text will appear in full at the end, without typing as you speak.").resolvedString();
}

std::vector<std::string> switchLines(std::string_view language) {
    return {question(language), liveTypingLoss()};
}

std::string offerText(std::string_view language) {
    return question(language) + " " + liveTypingLoss();
}

std::vector<std::string> returnLines() {
    return {V4Text("I will type as you speak again, and the text will appear faster.").resolvedString()};
}

} // namespace marlet::DictationModelCopy
