#pragma once

#include "delivery/DictationLeadingSpace.hpp"
#include "delivery/NativeLiveTypingDictationServices.hpp"
#include "delivery/NativeLiveTypingFormattingProjection.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The stable text of one capture's hypotheses: each hypothesis must extend the one before it, is
// rendered as the final text will be (spoken formatting commands, the leading space, the output
// options, refused line breaks projected), and only what extends the text already handed out is
// handed out, never taken back. At the end it gives the rest of the final. Once a hypothesis or its
// rendering contradicts what was handed out, it is invalid for good. A value owned by the receipt on
// the main thread; characters are grapheme clusters.
class NativeLiveTypingAccumulator {
public:
    using Services = NativeLiveTypingDictationServices;
    using Before = DictationLeadingSpace::Before;

    NativeLiveTypingAccumulator(std::shared_ptr<const Services> services, std::optional<std::string> language,
                                bool formattingEnabled, Before leadingContext);

    std::string delivered;
    std::string previous;
    bool isInvalid = false;
    const std::optional<std::string> language;
    const bool formattingEnabled;
    const Before leadingContext;
    std::string leadingPrefix;
    bool leadingPrefixResolved = false;
    std::string phraseRaw;
    std::string phraseRendered;
    bool phraseLiteral = false;
    bool afterFormattingCommand = false;
    bool paragraphStart = false;
    NativeLiveTypingFormattingProjection refusedFormatting;
    std::string candidateCanonical;
    std::vector<ParagraphCapital> phraseCapitals;
    std::vector<ParagraphCapital> candidateCapitals;
    std::optional<std::size_t> lowerParagraphStartsFrom;
    bool repeatCleanupEnabled = true;
    const Services::OutputFormat outputFormat;

    void disableRepeatCleanup() { repeatCleanupEnabled = false; }
    // The characters that may be typed now; none when nothing new is stable or it is invalid.
    std::optional<std::string> accept(std::string_view hypothesis, bool boundary);
    // The rest of the final after what was handed out; none when the final does not continue it.
    // Either way the accumulator is done.
    std::optional<std::string> finalSuffix(std::string_view final,
                                           const std::optional<std::string>& processed);
    // The same, with the no-final-period option applied to the whole text.
    std::optional<std::string> finalSuffixApplyingFinalPeriod(std::string_view final,
                                                              const std::optional<std::string>& processed);
    // The rest of the final after `written` (what was handed out) as plain text: the final rendered as
    // for its suffix, with the run of line breaks that begins right after `written` refused as live
    // typing refuses one. None when the rendering does not go on with a line break there. Changes
    // nothing.
    std::optional<std::string> plainFinalSuffix(std::string_view final, std::string_view written) const;
    // Refuses the line breaks at which `written` stops and hands out the projection that goes on as
    // plain text; false when there is no such projection.
    bool adoptProjected(std::string_view written);
    // What was handed out goes back to `to`, its beginning; false (and nothing changes) otherwise.
    bool retractDelivered(std::string_view to);
    // What was handed out grows to `to` when `to` goes on from it; nothing changes otherwise.
    void catchUpDelivered(std::string_view to);

    // The text as it is up to character `after`; beyond it each run of line breaks becomes one space
    // (none after white space) and the white space after a break is dropped.
    static std::string flattenLineBreaks(std::string_view text, std::size_t after);
    // Every line cleaned of noise tags, joined by line feeds.
    std::string cleanLines(std::string_view text) const;

private:
    struct Candidate {
        std::string tail; // the open phrase as formatted
        std::string text;
        std::vector<ParagraphCapital> capitals;
        Services::Formatted formatted;
    };

    void resolveLeadingPrefix(std::string_view hypothesis, bool commit);
    std::optional<Candidate> renderCandidate(std::string_view hypothesis, bool commit) const;
    // The candidate as it is typed: capitals restored, refused runs projected, the output case, and
    // the final-period rule when asked.
    std::string project(const std::string& candidate, const std::vector<ParagraphCapital>& capitals,
                        bool finalPeriod) const;
    std::optional<std::string> renderFinal(std::string_view final) const;
    std::string restOfFinal(const std::string& result) const;

    std::shared_ptr<const Services> services_;
};

} // namespace marlet
