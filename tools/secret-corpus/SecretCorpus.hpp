#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tools {

// One text through both exits of the one reading of secrets: whole, as the AI services get a text
// (ContextHygiene), and line by line, as the feedback report scrubs a log (FeedbackLogSanitizer with a
// context that knows nothing of the Mac). Their spans differ where the report hides a value outside
// every span the AI services' text hides, or where a span the AI services' text hides holds no value
// the report hides.
class SecretCorpus {
public:
    struct Line {
        std::size_t number = 0; // from 1
        std::string text;
        std::string sentToAI;   // the line as the AI services get it
        std::string reported;   // the line as the report writes it
        bool holdsKey = false;  // a word of it is a secret's key
        bool hides = false;     // an exit hid something of it
        std::string difference; // empty where the exits agree
    };
    struct Totals {
        std::size_t files = 0;
        std::size_t lines = 0;
        std::size_t linesWithKeys = 0;
        std::size_t hiddenForAI = 0;    // spans the AI services' texts hide
        std::size_t hiddenInReport = 0; // values the report hides
        std::size_t linesThatDiffer = 0;
    };

    // The lines of `text` that hold a secret's key, that an exit hid something of, or where the exits
    // differ; the totals grow by it.
    std::vector<Line> read(std::string_view text);
    const Totals& totals() const { return totals_; }

private:
    Totals totals_;
};

} // namespace marlet::tools
