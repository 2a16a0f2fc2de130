// The dictation's rules that the worker client hands to each live-typing receipt: the spoken
// formatting commands, the person's output options and the recognition output hygiene live above
// delivery, so they are joined here.
#include "delivery/NativeLiveTypingDictationServices.hpp"
#include "dictation/DictationFormattingCommands.hpp"
#include "dictation/DictationOutputCase.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "recognition/WhisperText.hpp"

namespace marlet {

// Builds the table from plain function references where the signatures already fit and from
// lambdas where a language, an options object or a result must be converted. No lambda captures
// anything, so the table holds no state of a dictation: what one call must remember for the next
// has to travel through its arguments and results.
NativeLiveTypingDictationServices NativeLiveTypingDictationServices::live() {
    using Commands = DictationFormattingCommands;
    return NativeLiveTypingDictationServices{
        .formattingEnabled = Commands::isEnabled,
        .format =
            [](std::string_view text, const Language& language, bool literal, bool isFinal, bool enabled,
               bool needsParagraphCapital) {
                // A language that is not set goes on as nullopt. A set one becomes a view of the
                // caller's string, valid only while that string lives.
                auto result = Commands::apply(
                    text, language ? std::optional<std::string_view>(*language) : std::nullopt, literal,
                    isFinal, enabled, needsParagraphCapital);
                // The text and the capitals are moved out because `result` ends here. `literal`
                // and `needsParagraphCapital` are both arguments and results, so a caller that
                // formats text in pieces can carry them from one piece to the next.
                return Formatted{std::move(result.text), result.literal, result.endsWithCommand,
                                 result.needsParagraphCapital, std::move(result.paragraphCapitals)};
            },
        .endsWithPartialCommand =
            [](std::string_view text, const Language& language) {
                return Commands::endsWithPartialCommand(
                    text, language ? std::optional<std::string_view>(*language) : std::nullopt);
            },
        .trimLeadingPunctuation = Commands::trimLeadingPunctuation,
        .restoreParagraphCapitals =
            [](std::string_view text, const std::vector<ParagraphCapital>& capitals, std::size_t from) {
                return Commands::restoreParagraphCapitals(text, capitals, from);
            },
        .outputFormat =
            [] {
                // Read inside the call and not while the table is built, so the options are asked
                // for afresh each time.
                const auto options = DictationOutputFormat::Options::current();
                return OutputFormat{options.noLeadingCapital, options.noFinalPeriod};
            },
        .applyOutputCase =
            [](std::string_view text, bool lowercaseStarts) {
                return DictationOutputFormat::applyIfEnabled(text, lowercaseStarts,
                                                             DictationOutputCase::keepsCapitalByDictionary);
            },
        .dropFinalPeriod = DictationOutputFormat::dropFinalPeriod,
        .removeNoiseTags = WhisperText::removeNoiseTags,
        .collapseRepeats = WhisperText::collapseRepeatedSentences,
        .markStartTiming = [](std::string_view mark) { DictationStartTiming::shared().mark(mark); },
    };
}

} // namespace marlet
