#include "tools/layout-models/NgramTrainer.hpp"

#include "platform/foundation/Text.hpp"
#include "tools/layout-models/Formatted.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace marlet::tools {
namespace {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string number(double value) {
    double rounded = std::round(value * 10000) / 10000 + 0.0; // no "-0.0000"
    return formatted("%.4f", rounded);
}

} // namespace

NgramTrainer::NgramTrainer(std::string_view alphabet, std::string_view boundary) : alphabet_(alphabet) {
    symbols_ = platform::Text::graphemes(alphabet);
    std::ranges::sort(symbols_);
    symbols_.emplace_back(" ");
    boundary_ = symbols_.size();
    symbols_.emplace_back(boundary);
    std::size_t n = symbols_.size();
    trigrams_.assign(n * n * n, 0.0);
}

std::vector<std::uint8_t> NgramTrainer::symbols(std::string_view word) const {
    std::vector<std::uint8_t> symbols;
    for (const std::string& character : platform::Text::graphemes(word)) {
        auto found = std::ranges::find(symbols_.begin(),
                                       symbols_.begin() + static_cast<std::ptrdiff_t>(boundary_), character);
        if (found == symbols_.begin() + static_cast<std::ptrdiff_t>(boundary_)) {
            throw std::invalid_argument("not in the alphabet: " + character);
        }
        symbols.push_back(static_cast<std::uint8_t>(found - symbols_.begin()));
    }
    return symbols;
}

void NgramTrainer::add(const std::vector<std::uint8_t>& word, double weight) {
    std::size_t n = symbols_.size();
    auto at = [&](std::size_t i) -> std::size_t {
        return i < 2 || i >= word.size() + 2 ? boundary_ : word[i - 2];
    };
    for (std::size_t i = 0; i < word.size() + 2; ++i) {
        trigrams_[(at(i) * n + at(i + 1)) * n + at(i + 2)] += weight;
    }
}

void NgramTrainer::clear() {
    std::ranges::fill(trigrams_, 0.0);
}

// p(x | a b): discounted trigram counts, the discounted mass spread by p(x | b), which is built the
// same way from bigram counts over an add-one unigram.
std::vector<double> NgramTrainer::probabilities(std::size_t a, std::size_t b, double discount) const {
    std::size_t n = symbols_.size();
    std::vector<double> unigram(n, 1.0);
    std::vector<double> bigram(n, 0.0);
    for (std::size_t c = 0; c < n * n; ++c) {
        for (std::size_t x = 0; x < n; ++x) {
            unigram[x] += trigrams_[c * n + x];
            if (c % n == b) {
                bigram[x] += trigrams_[c * n + x];
            }
        }
    }
    auto interpolate = [&](const std::vector<double>& counts, const std::vector<double>& lower) {
        double total = std::accumulate(counts.begin(), counts.end(), 0.0);
        if (total <= 0) {
            return lower;
        }
        double seen = static_cast<double>(std::ranges::count_if(counts, [](double c) { return c > 0; }));
        std::vector<double> p(n);
        for (std::size_t x = 0; x < n; ++x) {
            p[x] = std::max(counts[x] - discount, 0.0) + discount * seen * lower[x];
        }
        double sum = std::accumulate(p.begin(), p.end(), 0.0);
        for (double& value : p) {
            value /= sum;
        }
        return p;
    };
    double unigramTotal = std::accumulate(unigram.begin(), unigram.end(), 0.0);
    for (double& value : unigram) {
        value /= unigramTotal;
    }
    std::vector<double> trigram(trigrams_.begin() + static_cast<std::ptrdiff_t>((a * n + b) * n),
                                trigrams_.begin() + static_cast<std::ptrdiff_t>((a * n + b + 1) * n));
    return interpolate(trigram, interpolate(bigram, unigram));
}

std::string NgramTrainer::modelJson(const Smoothing& smoothing) const {
    std::size_t n = symbols_.size();
    double scale = 1.0 / std::log(smoothing.logBase);
    // Contexts and characters in byte order of their text.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, [&](std::size_t x, std::size_t y) { return symbols_[x] < symbols_[y]; });
    double lowest = 0;
    std::string contexts;
    for (std::size_t a : order) {
        for (std::size_t b : order) {
            std::vector<double> p = probabilities(a, b, smoothing.discount);
            contexts += contexts.empty() ? "\n" : ",\n";
            contexts += jsonString(symbols_[a] + symbols_[b]) + ": {";
            for (std::size_t i = 0; i < n; ++i) {
                double value = std::log(p[order[i]]) * scale;
                lowest = std::min(lowest, value);
                contexts += (i == 0 ? "" : ", ") + jsonString(symbols_[order[i]]) + ": " + number(value);
            }
            contexts += "}";
        }
    }
    return "{\n\"order\": 3,\n\"boundary\": " + jsonString(symbols_[boundary_]) +
           ",\n\"alphabet\": " + jsonString(alphabet_) + ",\n\"logprob\": {" + contexts +
           "\n},\n\"unseen_logprob\": {},\n\"default_unseen_logprob\": " + number(lowest) + "\n}\n";
}

} // namespace marlet::tools
