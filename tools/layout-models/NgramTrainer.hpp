#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tools {

// Trains a character trigram model in the layout models' file format. Words are given as the
// scorer sees them: letters of the alphabet, with a space where the word had any other character.
// Every context of two symbols (letters, the space, the boundary) is written with a value for every
// symbol, so the scorer never falls back to a file-wide default.
class NgramTrainer {
public:
    NgramTrainer(std::string_view alphabet, std::string_view boundary);

    // The word as symbol numbers; throws for a character outside the alphabet and the space.
    std::vector<std::uint8_t> symbols(std::string_view word) const;
    // Adds the windows of a word (as symbols) with a weight: its count, or a damped count.
    void add(const std::vector<std::uint8_t>& word, double weight);
    // Forgets every window added.
    void clear();

    struct Smoothing {
        double discount = 0.75; // absolute discount taken from every seen trigram and bigram
        double logBase = 10;
    };
    // The model file's text: interpolated absolute discounting down to an add-one unigram,
    // log-probabilities rounded to 4 decimals, contexts and characters in byte order.
    std::string modelJson(const Smoothing& smoothing) const;

private:
    std::vector<double> probabilities(std::size_t a, std::size_t b, double discount) const;

    std::string alphabet_;
    std::vector<std::string> symbols_; // the letters, then the space, then the boundary
    std::size_t boundary_ = 0;
    std::vector<double> trigrams_; // [a][b][x]
};

} // namespace marlet::tools
