#pragma once

#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// Whether a word, as written, keeps its capital at a sentence start.
using KeepCapital = std::function<bool(std::string_view word)>;

// The person's two options for how a finished dictation is written: no capital at sentence starts,
// no period at the end. Pure functions; any thread.
namespace DictationOutputFormat {

inline constexpr std::string_view noLeadingCapitalKey = "dictationNoLeadingCapital";
inline constexpr std::string_view noFinalPeriodKey = "dictationNoFinalPeriod";

struct Options {
    bool noLeadingCapital = false;
    bool noFinalPeriod = false;

    static Options load(const platform::Defaults& defaults);
    static Options current();

    bool operator==(const Options&) const = default;
};

// Russian given names in their case forms, normalised, which keep their capital.
const std::set<std::string, std::less<>>& givenNames();

// The period rule, then the case rule, each when its option is on.
std::string apply(std::string_view text, const Options& options, const KeepCapital& keepCapital);
std::string applyIfEnabled(std::string_view text, bool lowercaseStarts, const KeepCapital& keepCapital);
std::string applyFinalPeriodOnly(std::string_view text, const Options& options);
// Drops one final period ("..." stays) with the spaces and tabs around it.
std::string dropFinalPeriod(std::string_view text);

} // namespace DictationOutputFormat
} // namespace marlet
