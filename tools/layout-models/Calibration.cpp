/*
 * Searches a grid of training choices for the English and Russian models that do best on the
 * held-out table. Words become symbol lists once, in the constructor. Each choice is then scored
 * by passing both models through a file and the app's loader and turning the table's tallies into
 * one merit number. The trainers hold only the counts of their last training, so a model text has
 * to be taken before the next one.
 */
#include "tools/layout-models/Calibration.hpp"

#include "platform/foundation/Files.hpp"
#include "tools/layout-models/Formatted.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace marlet::tools {
namespace {

constexpr std::string_view boundary = "^";

// Inside a word, a character outside the alphabet reads as a space to the scorer.
std::string asScored(std::string_view word) {
    // Replacing single bytes is sound in UTF-8, where neither sign can occur inside a multi-byte
    // Cyrillic letter. "don't" is trained as "don t".
    std::string out(word);
    for (char& c : out) {
        if (c == '-' || c == '\'') {
            c = ' ';
        }
    }
    return out;
}

double share(long part, long whole) {
    return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

// Plain average of four shares, two gates without the floor and two with it. For 100 words, counts
// {90, 80} and {70, 60} give 0.75.
double mean(const std::array<long, 2>& counts, const std::array<long, 2>& withFloor, long words) {
    return (share(counts[0], words) + share(counts[1], words) + share(withFloor[0], words) +
            share(withFloor[1], words)) /
           4;
}

// Better is higher: on words of 4 letters or more, the share of wrong-layout words converted less
// ten times the share of right-layout words converted, each averaged over both gates with and
// without the floor (the floor decides when no spelling checker answers). A choice that converts
// more than 0.5% of right-layout words at the normal gate is out.
double merit(const HeldOutTable::Figures& figures, std::string& line) {
    HeldOutTable::Tally wrong = figures.wrongLong();
    HeldOutTable::Tally right = figures.rightLong();
    double recall = mean(wrong.converted, wrong.convertedFloor, wrong.words);
    double falseShare = mean(right.converted, right.convertedFloor, right.words);
    line = formatted("converted %.2f%% of wrong, %.2f%% of right (%.2f%% at 0.1 without the floor)",
                     100 * recall, 100 * falseShare, 100 * share(right.converted[0], right.words));
    // The limit is tested at the lower gate without the floor, where conversions are most
    // numerous, so the mean false share is at most 0.005 too. An accepted merit is therefore at
    // least -0.05, and -1 ranks below it. Recall 0.90 with a false share of 0.002 gives 0.90 -
    // 0.02 = 0.88.
    return share(right.converted[0], right.words) <= 0.005 ? recall - 10 * falseShare : -1;
}

std::string describe(const Calibration::Choice& choice) {
    return formatted("text count^%g + forms x%g, discount %g, log base %.4g", choice.textExponent,
                     choice.formWeight, choice.smoothing.discount, choice.smoothing.logBase);
}

} // namespace

// The table is kept by reference and must outlive this object.
Calibration::Calibration(const TrainingWords& english, const TrainingWords& russian,
                         const HeldOutTable& table, std::filesystem::path scratch)
    : english_(prepare(english)), russian_(prepare(russian)), table_(table), scratch_(std::move(scratch)) {}

Calibration::Prepared Calibration::prepare(const TrainingWords& words) {
    Prepared prepared{NgramTrainer(words.alphabet, boundary), {}, {}};
    for (const auto& [word, count] : words.text) {
        prepared.text.emplace_back(prepared.trainer.symbols(asScored(word)), count);
    }
    for (const std::string& form : words.forms) {
        prepared.forms.push_back(prepared.trainer.symbols(asScored(form)));
    }
    return prepared;
}

void Calibration::train(Prepared& prepared, const Choice& choice) {
    // Without this, the counts of the previous choice would add to the new ones.
    prepared.trainer.clear();
    for (const auto& [symbols, count] : prepared.text) {
        // An exponent of 0.5 flattens frequencies: a word seen 100 times weighs 10, one seen 4
        // times weighs 2.
        prepared.trainer.add(symbols, std::pow(static_cast<double>(count), choice.textExponent));
    }
    if (choice.formWeight > 0) {
        for (const auto& symbols : prepared.forms) {
            prepared.trainer.add(symbols, choice.formWeight);
        }
    }
}

// Trains again because choose leaves the trainers at the last exponent and form weight of the
// grid, not at the best ones.
std::pair<std::string, std::string> Calibration::modelJson(const Choice& choice) {
    train(english_, choice);
    train(russian_, choice);
    return {english_.trainer.modelJson(choice.smoothing), russian_.trainer.modelJson(choice.smoothing)};
}

// Loads under the same name overwrite one scratch file. A failed write or a rejected model throws,
// which also ends a running choose.
NgramModel Calibration::load(const std::string& json, const std::string& name) const {
    std::filesystem::path file = scratch_ / (name + ".json");
    if (!platform::Files::writeAtomically(file, json, 0644)) {
        throw std::runtime_error("cannot write " + file.string());
    }
    auto model = NgramModel::load(file);
    if (!model) {
        throw std::runtime_error("the app does not load the model " + file.string());
    }
    return std::move(*model);
}

// Scores 36 choices with 6 trainings, one for each exponent and form weight. Lines are appended to
// the report, which is not cleared first.
Calibration::Choice Calibration::choose(std::string& report) {
    Choice best;
    // Lower than the -1 of a rejected choice, so a choice is returned even when all are rejected.
    double bestMerit = -2;
    for (double exponent : {0.5, 1.0}) {
        for (double formWeight : {0.0, 0.2, 1.0}) {
            Choice choice{exponent, formWeight, {}};
            train(english_, choice);
            train(russian_, choice);
            for (double discount : {0.5, 0.9}) {
                // A base only rescales the values: the counts are trained once for all of them.
                for (double base : {2.0, std::numbers::e, 10.0}) {
                    choice.smoothing = {discount, base};
                    NgramModel en = load(english_.trainer.modelJson(choice.smoothing), "en");
                    NgramModel ru = load(russian_.trainer.modelJson(choice.smoothing), "ru");
                    std::string figures;
                    double value = merit(table_.evaluate(en, ru), figures);
                    report += formatted("%-64s merit %7.4f: %s\n", describe(choice).c_str(), value,
                                        figures.c_str());
                    // On a tie the choice tried earlier stays.
                    if (value > bestMerit) {
                        bestMerit = value;
                        best = choice;
                    }
                }
            }
        }
    }
    report += "chosen: " + describe(best) + "\n";
    return best;
}

} // namespace marlet::tools
