/*
 * Keeps a sliding window of answer times and reduces it to a median rate, which a single slow
 * reply barely moves.
 */
#include "polish/PolishLatency.hpp"

#include "common/StringFormat.hpp"

#include <algorithm>

namespace marlet::PolishLatency {
namespace {

constexpr std::size_t minimumSamples = 4;

std::vector<Sample>& list() {
    static std::vector<Sample> samples;
    return samples;
}

} // namespace

void record(int chars, double ms) {
    // Refusing zero characters here also keeps the division in msPerChar defined.
    if (chars <= 0 || ms <= 0) {
        return;
    }
    auto& samples = list();
    samples.push_back({chars, ms});
    if (samples.size() > capacity) {
        samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(capacity));
    }
}

std::optional<double> msPerChar() {
    const auto& samples = list();
    if (samples.size() < minimumSamples) {
        return std::nullopt;
    }
    std::vector<double> perChar;
    for (const auto& s : samples) {
        perChar.push_back(s.ms / s.chars);
    }
    std::ranges::sort(perChar);
    // Rates of 1, 2, 3 and 10 give index 4 / 2 = 2, hence 3.
    return perChar[perChar.size() / 2];
}

std::optional<std::string> summary() {
    // With too few samples for a median there is no summary either, so the text never shows a rate
    // drawn from one or two replies.
    const auto median = msPerChar();
    if (!median) {
        return std::nullopt;
    }
    return formatString("%.2f ms/char over %d replies", {*median, static_cast<std::int64_t>(list().size())});
}

const std::vector<Sample>& samples() {
    return list();
}

void reset() {
    list().clear();
}

} // namespace marlet::PolishLatency
