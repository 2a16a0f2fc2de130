#pragma once

#include <string>

namespace marlet {

// The person's output options for a delivered dictation: no leading capital, no final period.
namespace DictationOutputFormat {

struct Options {
    bool noLeadingCapital = false;
    bool noFinalPeriod = false;
    static Options load();
};

std::string apply(const std::string& text, const Options& options);

} // namespace DictationOutputFormat
} // namespace marlet
