/*
 * Answers from built-in tables how long a model should take on a given chip and how large its
 * download is. The chip's name and the per-chip table sit in one object shared through the
 * platform. The reference chip has a table of its own with five models, while the other chips go
 * through the per-chip table, which covers two. A range that is found becomes text last, with its
 * numbers in the interface language unless the environment overrides it.
 */
#include "models/ModelPerformance.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "common/V4Text.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Formatters.hpp"
#include "platform/foundation/Processor.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <array>

namespace marlet::ModelPerformance {
namespace {

using ChipRows = std::map<std::string, std::pair<Estimate, Estimate>, std::less<>>;

// The per-chip table holds no model ids: estimate() compares with these two to choose the first or
// the second half of a row.
constexpr std::string_view performanceQ5 = "q5";
constexpr std::string_view performanceParakeet = "parakeet-tdt-v3";

struct ReferenceRow {
    std::string_view modelID;
    Estimate estimate;
};

// Used for the reference chip alone. That chip has no row in the per-chip table, so a lookup there
// would find nothing.
constexpr std::array<ReferenceRow, 5> referenceRows = {{
    {"tiny", {0.1, 1.0}},
    {"q5", {1.0, 2.0}},
    {"turbo", {1.0, 2.0}},
    {"large-v3-q5", {1.5, 5.0}},
    {"parakeet-tdt-v3", {0.3, 1.5}},
}};

struct SizeRow {
    std::string_view modelID;
    TableText size;
};

// Sizes are kept as localized texts and not as byte counts, so number and unit are translated
// together.
constexpr std::array<SizeRow, 5> sizeRows = {{
    {"tiny", TableText{"prefs.model.tiny.size", "74 МБ"}},
    {"q5", TableText{"prefs.model.q5.size", "547 МБ"}},
    {"turbo", TableText{"prefs.model.turbo.size", "1,5 ГБ"}},
    {"large-v3-q5", TableText{"prefs.model.large.size", "1 ГБ"}},
    {"parakeet-tdt-v3", TableText{"prefs.model.parakeet.size", "642 МБ"}},
}};

// Read once per process: the app has one platform.
struct ChipFacts {
    std::string name;
    ChipRows table;

    ChipFacts() : name(platform::Processor::current().brandString()) {
        // The order matters: the name is cut at the first NUL, then made valid UTF-8, and only
        // then tested. A name that starts with NUL is thus empty by the test and becomes "Mac".
        if (auto end = name.find('\0'); end != std::string::npos) {
            name.resize(end);
        }
        name = platform::Text::validUtf8(name);
        if (name.empty()) {
            name = "Mac";
        }
        // Seconds for 10 s of audio, "q5" first and "parakeet-tdt-v3" second: "Apple M1" takes 6
        // to 17 s with the former and 0.5 to 4 s with the latter.
        table = {
            {"Apple M1", {{6.0, 17.0}, {0.5, 4.0}}},    {"Apple M1 Pro", {{3.0, 9.0}, {0.5, 4.0}}},
            {"Apple M1 Max", {{1.5, 6.0}, {0.5, 4.0}}}, {"Apple M1 Ultra", {{1.0, 4.0}, {0.5, 4.0}}},
            {"Apple M2", {{4.0, 13.0}, {0.4, 3.0}}},    {"Apple M2 Pro", {{2.5, 8.0}, {0.4, 2.5}}},
            {"Apple M2 Max", {{1.5, 5.0}, {0.4, 2.5}}}, {"Apple M2 Ultra", {{1.0, 4.0}, {0.4, 2.5}}},
            {"Apple M3", {{4.0, 13.0}, {0.4, 2.5}}},    {"Apple M3 Pro", {{2.0, 8.0}, {0.4, 2.5}}},
            {"Apple M3 Max", {{1.0, 5.0}, {0.4, 2.5}}}, {"Apple M3 Ultra", {{1.0, 3.0}, {0.4, 2.5}}},
            {"Apple M4", {{3.0, 11.0}, {0.3, 2.0}}},    {"Apple M4 Pro", {{1.5, 6.0}, {0.3, 2.0}}},
            {"Apple M4 Max", {{1.0, 4.0}, {0.3, 2.0}}}, {"Apple M5", {{1.0, 5.0}, {0.3, 1.5}}},
            {"Apple M5 Max", {{0.6, 2.0}, {0.3, 1.5}}}, {"Apple M5 Ultra", {{0.5, 1.5}, {0.3, 1.5}}},
        };
    }
};

const ChipFacts& chipFacts() {
    return platform::Platform::current().shared<ChipFacts>();
}

// The result is a view into the argument, so it must not outlive the argument's characters. A
// blank or empty name gives an empty view, which matches no chip.
std::string_view trimmedChip(std::string_view chip) {
    constexpr std::string_view blanks = " \t\n\r\v\f";
    auto first = chip.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return chip.substr(first, chip.find_last_not_of(blanks) - first + 1);
}

// The interface language's, as every other number of the page, the sentence around it included.
std::string numberLocale() {
    // The override wins over the interface language and is passed on as it stands.
    if (auto chosen = platform::Environment::current().value(localeOverrideVariable)) {
        return *chosen;
    }
    return StatsLocale::language();
}

// A whole bound shows no fraction: 6.0 becomes "6", while 0.5 becomes "0.5" or "0,5" by locale.
std::string boundText(double value, std::string_view locale) {
    platform::NumberFormatter formatter{std::string(locale), platform::NumberFormatter::Style::decimal, 0, 1};
    if (auto text = formatter.string(value)) {
        return *text;
    }
    // This fallback ignores `locale` and writes six decimals, so 0.5 would read "0.500000".
    return std::to_string(value);
}

} // namespace

const std::string& chipName() {
    return chipFacts().name;
}

bool isReferenceChip(std::string_view chip) {
    return trimmedChip(chip) == referenceChip;
}

const ChipRows& chipTable() {
    return chipFacts().table;
}

// An unknown chip or a model without a figure gives none, never a guess from a similar chip.
// "turbo" has an estimate on "Apple M5 Pro" but none on "Apple M4", whose row covers only two
// models.
std::optional<Estimate> estimate(std::string_view modelID, std::string_view chip) {
    if (isReferenceChip(chip)) {
        for (const auto& row : referenceRows) {
            if (row.modelID == modelID) {
                return row.estimate;
            }
        }
        return std::nullopt;
    }
    // After trimming the match is exact, case included. The map's transparent comparator lets it
    // search by view without building a string.
    auto row = chipTable().find(trimmedChip(chip));
    if (row == chipTable().end()) {
        return std::nullopt;
    }
    if (modelID == performanceQ5) {
        return row->second.first;
    }
    if (modelID == performanceParakeet) {
        return row->second.second;
    }
    return std::nullopt;
}

std::string rangeText(double lower, double upper, std::string_view locale) {
    return boundText(lower, locale) + "\u2013" + boundText(upper, locale);
}

std::optional<std::string> estimateText(std::string_view modelID, bool usesBridge) {
    if (usesBridge) {
        return std::nullopt;
    }
    auto found = estimate(modelID, chipName());
    if (!found) {
        return std::nullopt;
    }
    return V4Text("10 s of audio in %@ s")
        .filled({rangeText(found->lower, found->upper, numberLocale())})
        .resolved();
}

// Depends on the chip alone, so it also names a chip for which estimate() has nothing.
std::string estimateCaption() {
    if (isReferenceChip(chipName())) {
        return V4Text("Estimated recognition speed on this Mac").resolved();
    }
    return V4Text("Approximate recognition speed for %@").filled({chipName()}).resolved();
}

std::string downloadSizeText(std::string_view modelID) {
    for (const auto& row : sizeRows) {
        if (row.modelID == modelID) {
            return Localization::string(row.size);
        }
    }
    return {};
}

} // namespace marlet::ModelPerformance
