#pragma once

#include "common/ParagraphCapital.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What live typing asks of the dictation it types: the spoken formatting commands, the person's
// output options, the cleanup of recognised text and the start-timing marks. The worker client hands
// them to each receipt; the live ones are wired where the app is put together.
struct NativeLiveTypingDictationServices {
    // The formatting commands' answer for one text.
    struct Formatted {
        std::string text;
        bool literal = false;
        bool endsWithCommand = false;
        bool needsParagraphCapital = false;
        std::vector<ParagraphCapital> paragraphCapitals;
    };
    struct OutputFormat {
        bool noLeadingCapital = false;
        bool noFinalPeriod = false;
    };
    using Language = std::optional<std::string>;

    std::function<bool()> formattingEnabled;
    std::function<Formatted(std::string_view text, const Language& language, bool literal, bool isFinal,
                            bool enabled, bool needsParagraphCapital)>
        format;
    // The text may still grow into a formatting command of the language.
    std::function<bool(std::string_view text, const Language& language)> endsWithPartialCommand;
    std::function<std::string(std::string_view text)> trimLeadingPunctuation;
    std::function<std::string(std::string_view text, const std::vector<ParagraphCapital>& capitals,
                              std::size_t from)>
        restoreParagraphCapitals;
    std::function<OutputFormat()> outputFormat;
    // Sentence starts in lower case (given names keep theirs) when asked.
    std::function<std::string(std::string_view text, bool lowercaseStarts)> applyOutputCase;
    std::function<std::string(std::string_view text)> dropFinalPeriod;
    std::function<std::string(std::string_view text)> removeNoiseTags;
    std::function<std::string(std::string_view text)> collapseRepeats;
    std::function<void(std::string_view mark)> markStartTiming;

    static NativeLiveTypingDictationServices live();
};

} // namespace marlet
