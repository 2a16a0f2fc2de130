#pragma once

#include "layout/LayoutSwitcherRecords.hpp"
#include "layout/LayoutWordVerdict.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutPackContext;
class LayoutPerAppModes;
class LayoutTypingState;
class LayoutWordData;
class LayoutWordTests;

// The judgement of one finished word: the word, how it began and ended, and the context it is
// typed in go through the chain of rules (undo memory, the disagreement veto, the language packs,
// known cores, links and code, the margin gates of the models and the reading tests) that keeps
// it or converts it. It returns its verdict and writes nothing; the correction delivery carries the
// verdict out. Main thread.
class LayoutWordEvaluator {
public:
    using BufStart = LayoutSwitcherRecords::BufStart;

    struct Services {
        // The switch is on.
        std::function<bool()> switchedOn;
        // The person undid a conversion of the word lately.
        std::function<bool(std::string_view)> isVetoed;
        // The language the phrases of the frontmost application mostly start in.
        std::function<std::optional<std::string>()> phraseStartPrior;
    };

    // One finished word as the judgement is handed it.
    struct Word {
        std::string text;
        // None while the word is still being typed.
        std::optional<std::string> boundary;
        BufStart start = BufStart::clean;
        bool lineBreak = false;
        // The starter check proved it the first word of a phrase.
        bool starterPass = false;
        // The screen truth decided the text.
        bool screenDecided = false;
        // An undo in this word: the beginning it left, and the live flip it took back.
        std::optional<std::string> undonePrefix;
        std::optional<std::string> undoneFlip;
    };

    // The scoring step's record: the best-scoring language, its reading, and how far it leads.
    struct Scores {
        std::string best;
        std::string reading;
        double margin = 0;
    };

    LayoutWordEvaluator(const LayoutWordData& words, const LayoutWordTests& tests,
                        const LayoutTypingState& typing, const LayoutPerAppModes& modes,
                        const LayoutPackContext& packs, Services services);
    LayoutWordEvaluator(const LayoutWordEvaluator&) = delete;
    LayoutWordEvaluator& operator=(const LayoutWordEvaluator&) = delete;

    LayoutWordVerdict judge(const Word& word) const;
    std::optional<Scores> scoreReadings(std::string_view head, std::string_view language) const;
    void logKeptReading(std::string_view head, std::string_view language, std::string_view best,
                        double margin) const;

private:
    const LayoutWordData& words_;
    const LayoutWordTests& tests_;
    const LayoutTypingState& typing_;
    const LayoutPerAppModes& modes_;
    const LayoutPackContext& packs_;
    Services services_;
};

} // namespace marlet
