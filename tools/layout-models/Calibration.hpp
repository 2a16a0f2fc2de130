#pragma once

#include "layout/NgramModel.hpp"
#include "tools/layout-models/HeldOutTable.hpp"
#include "tools/layout-models/NgramTrainer.hpp"
#include "tools/layout-models/WordCounts.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace marlet::tools {

// What one language's model trains on: words of running text with their counts, and dictionary
// forms that running text may never show. Held-out words are left out of both.
struct TrainingWords {
    std::string alphabet;
    WordCounts text;
    std::vector<std::string> forms;
};

// Picks the smoothing of the two models on the held-out table and writes the chosen models.
class Calibration {
public:
    struct Choice {
        double textExponent = 1; // a text word weighs count^textExponent
        double formWeight = 0;   // each dictionary form weighs this much
        NgramTrainer::Smoothing smoothing;
    };

    Calibration(const TrainingWords& english, const TrainingWords& russian, const HeldOutTable& table,
                std::filesystem::path scratch);

    // Tries every choice of the grid; returns the best and a report of all of them.
    Choice choose(std::string& report);
    // The model texts ("en", "ru") of a choice.
    std::pair<std::string, std::string> modelJson(const Choice& choice);
    // Loads a model text through the app's own loader, so calibration scores what ships.
    NgramModel load(const std::string& json, const std::string& name) const;

private:
    struct Prepared {
        NgramTrainer trainer;
        std::vector<std::pair<std::vector<std::uint8_t>, std::int64_t>> text;
        std::vector<std::vector<std::uint8_t>> forms;
    };
    static Prepared prepare(const TrainingWords& words);
    static void train(Prepared& prepared, const Choice& choice);

    Prepared english_;
    Prepared russian_;
    const HeldOutTable& table_;
    std::filesystem::path scratch_;
};

} // namespace marlet::tools
