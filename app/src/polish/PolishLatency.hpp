#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The correction server's recent answer times, so a slow answer is logged beside the machine's
// typical speed. Main thread only.
namespace PolishLatency {

inline constexpr std::size_t capacity = 24;

struct Sample {
    int chars = 0;
    double ms = 0;
};

// Ignores a sample without characters or time; keeps the newest 24.
void record(int chars, double ms);
// The median milliseconds per character (the upper middle for an even count); none below 4 samples.
std::optional<double> msPerChar();
// "<median> ms/char over <samples> replies", or none.
std::optional<std::string> summary();
const std::vector<Sample>& samples();
void reset();

} // namespace PolishLatency
} // namespace marlet
