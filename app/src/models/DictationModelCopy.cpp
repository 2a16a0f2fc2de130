#include "models/DictationModelCopy.hpp"

#include <array>
#include <utility>

namespace marlet::DictationModelCopy {
namespace {

const std::array<std::pair<std::string_view, V4Text>, 6>& questionLines() {
    static const std::array<std::pair<std::string_view, V4Text>, 6> lines{{
        {"tr", V4Text("For Turkish I will switch to Whisper: it is more accurate in this language.")},
        {"id", V4Text("For Indonesian I will switch to Whisper: it is more accurate in this language.")},
        {"vi", V4Text("For Vietnamese I will switch to Whisper: it is more accurate in this language.")},
        {"ja", V4Text("For Japanese I will switch to Whisper: it is more accurate in this language.")},
        {"ar", V4Text("For Arabic I will switch to Whisper: it is more accurate in this language.")},
        {"el", V4Text("For Greek I will switch to Whisper: it is more accurate in this language.")},
    }};
    return lines;
}

} // namespace

InterfaceText question(std::string_view language) {
    for (const auto& [code, line] : questionLines()) {
        if (code == language) {
            return line;
        }
    }
    return {};
}

InterfaceText liveTypingLoss() {
    return V4Text("The text will appear in full at the end, without typing as you speak.");
}

std::vector<InterfaceText> switchLines(std::string_view language) {
    return {question(language), liveTypingLoss()};
}

InterfaceText offerText(std::string_view language) {
    return InterfaceText::written(
        [question = question(language)] { return question.resolved() + " " + liveTypingLoss().resolved(); });
}

std::vector<InterfaceText> returnLines() {
    return {V4Text("I will type as you speak again, and the text will appear faster.")};
}

} // namespace marlet::DictationModelCopy
