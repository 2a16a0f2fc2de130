#pragma once

#include "delivery/NativeLiveTypingDictationServices.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// The dictation's rules reduced to what the live typing tests look at: texts are kept as spoken, a
// trailing period is what the no-final-period option drops; the start marks go to `marks` when given.
inline std::shared_ptr<const NativeLiveTypingDictationServices>
plainLiveTypingServices(std::vector<std::string>* marks = nullptr) {
    using Services = NativeLiveTypingDictationServices;
    auto same = [](std::string_view text) { return std::string(text); };
    return std::make_shared<const Services>(Services{
        .formattingEnabled = [] { return true; },
        .format =
            [](std::string_view text, const Services::Language&, bool, bool, bool, bool) {
                Services::Formatted formatted;
                formatted.text = std::string(text);
                return formatted;
            },
        .endsWithPartialCommand = [](std::string_view, const Services::Language&) { return false; },
        .trimLeadingPunctuation = same,
        .restoreParagraphCapitals = [](std::string_view text, const std::vector<ParagraphCapital>&,
                                       std::size_t) { return std::string(text); },
        .outputFormat = [] { return Services::OutputFormat{}; },
        .applyOutputCase = [](std::string_view text, bool) { return std::string(text); },
        .dropFinalPeriod = same,
        .removeNoiseTags = same,
        .collapseRepeats = same,
        .markStartTiming =
            [marks](std::string_view mark) {
                if (marks) {
                    marks->emplace_back(mark);
                }
            },
    });
}

} // namespace marlet::testing
