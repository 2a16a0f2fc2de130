#pragma once

#include "layout/NgramModel.hpp"
#include "tools/layout-models/KeyReading.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tools {

// Words the models did not train on, each typed twice: on its own layout (it should be kept) and
// on the other one (it should be converted). Scored the way the word evaluator compares readings:
// the margin is the reading's score in the other language minus the typed word's own score.
class HeldOutTable {
public:
    static constexpr std::array<double, 2> gates = {0.1, 0.3}; // normal; context and disagree
    static constexpr double floor = -1.5;                      // the typed word's own score that protects it
    static constexpr std::array<const char*, 5> lengthGroups = {"2", "3", "4", "5-7", "8+"};
    static constexpr std::size_t skipsTop = 300; // the most frequent words always train

    // One word in ten, chosen by a hash of its bytes (FNV-1a), is held out when it qualifies.
    static bool chosen(std::string_view word);

    struct Row {
        std::string word;     // as meant, in its own language
        std::string typed;    // what the keys gave
        std::string language; // of the typed text's layout
        std::string reading;  // the typed text on the other layout
        std::string readingLanguage;
        bool wrongLayout = false;
        std::size_t group = 0; // index into lengthGroups
    };

    // Held-out words per language ("en" and "ru"), lower case.
    HeldOutTable(const std::vector<std::string>& english, const std::vector<std::string>& russian);

    struct Tally {
        long words = 0;
        std::array<long, 2> converted{};      // by gate
        std::array<long, 2> convertedFloor{}; // by gate, when the floor may protect the typed word
    };
    struct Figures {
        std::array<Tally, 5> wrong; // by length group
        std::array<Tally, 5> right;
        Tally wrongLong() const; // 4 letters or more
        Tally rightLong() const;
    };

    Figures evaluate(const NgramModel& english, const NgramModel& russian) const;
    // The smallest margin, in steps of 0.01, at which at most `falseShare` of the right-layout
    // words of 4 letters or more would convert.
    double thresholdFor(double falseShare, const NgramModel& english, const NgramModel& russian) const;
    // Every row with its scores and decisions, tab-separated, one header line.
    std::string tsv(const NgramModel& english, const NgramModel& russian) const;
    // The figures by length group, as a plain-text table.
    static std::string summary(const Figures& figures);

private:
    struct Scored {
        double own = 0;
        double margin = 0;
        bool ownScored = false;
    };
    Scored score(const Row& row, const NgramModel& english, const NgramModel& russian) const;
    static bool converts(const Scored& scored, double gate, bool withFloor);

    std::vector<Row> rows_;
};

} // namespace marlet::tools
