/*
 * Measures how well two language models tell words typed on the wrong layout from words typed on
 * the right one. The constructor turns each held-out word into a pair of rows, one to keep and one
 * to convert. Scoring a row gives a margin, and comparing it with a gate, with or without the
 * floor, gives the decision that the tallies, the threshold and the text outputs are built on. The
 * rows do not change after construction, so one table can score many model pairs.
 */
#include "tools/layout-models/HeldOutTable.hpp"

#include "platform/foundation/Text.hpp"
#include "tools/layout-models/Formatted.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::tools {
namespace {

// The result indexes lengthGroups and both Figures arrays, so the bounds here must match those
// labels. Groups from 2 up mean 4 letters or more, which wrongLong, rightLong and thresholdFor
// rely on.
std::size_t lengthGroup(std::size_t letters) {
    return letters <= 2 ? 0 : letters == 3 ? 1 : letters == 4 ? 2 : letters <= 7 ? 3 : 4;
}

double percent(long part, long whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void add(HeldOutTable::Tally& sum, const HeldOutTable::Tally& tally) {
    sum.words += tally.words;
    for (std::size_t g = 0; g < HeldOutTable::gates.size(); ++g) {
        sum.converted[g] += tally.converted[g];
        sum.convertedFloor[g] += tally.convertedFloor[g];
    }
}

} // namespace

bool HeldOutTable::chosen(std::string_view word) {
    std::uint64_t hash = 14695981039346656037ull;
    // The bytes are taken as unsigned, since a negative char from a Cyrillic letter would be
    // sign-extended and change the hash. The choice depends on the word alone, so a word falls on
    // the same side in every run.
    for (unsigned char c : word) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash % 10 == 0;
}

HeldOutTable::HeldOutTable(const std::vector<std::string>& english, const std::vector<std::string>& russian) {
    KeyReading toRussian(platform::layouts::usMac(), platform::layouts::ruMac());
    KeyReading toEnglish(platform::layouts::ruMac(), platform::layouts::usMac());
    auto addWords = [&](const std::vector<std::string>& words, const std::string& own,
                        const std::string& other, const KeyReading& reading) {
        for (const std::string& word : words) {
            // A word that cannot be typed on its own layout or read on the other gets neither row,
            // so both kinds of row stay equal in number.
            auto typedWrong = reading(word);
            if (!typedWrong) {
                continue;
            }
            // Letters are counted, not bytes: "привет" is 6 letters in 12 bytes. Both rows take
            // the group of the word as meant, even if its wrong-layout text has another length.
            std::size_t group = lengthGroup(platform::Text::graphemeCount(word));
            // For "hello" the first row is typed "hello" with the reading "руддщ" and should stay;
            // the second swaps the two and should convert.
            rows_.push_back({word, word, own, *typedWrong, other, false, group});
            rows_.push_back({word, *typedWrong, other, word, own, true, group});
        }
    };
    addWords(english, "en", "ru", toRussian);
    addWords(russian, "ru", "en", toEnglish);
}

HeldOutTable::Scored HeldOutTable::score(const Row& row, const NgramModel& english,
                                         const NgramModel& russian) const {
    // The language is that of the typed text's layout, not of the word as meant: "руддщ" is scored
    // by the Russian model and its reading "hello" by the English one.
    const NgramModel& own = row.language == "en" ? english : russian;
    const NgramModel& other = row.language == "en" ? russian : english;
    auto ownScore = own.score(row.typed);
    auto otherScore = other.score(row.reading);
    Scored scored;
    scored.ownScored = ownScore.has_value();
    scored.own = ownScore.value_or(0);
    // Without an own score the evaluator compares with the smallest score, the reading's own.
    scored.margin = otherScore && ownScore ? *otherScore - *ownScore : 0;
    return scored;
}

// Both limits are inclusive. With an own score of -1.2 and a margin of 0.5 a word converts at
// either gate, but the floor of -1.5 keeps it.
bool HeldOutTable::converts(const Scored& scored, double gate, bool withFloor) {
    bool protectedByFloor = withFloor && scored.ownScored && scored.own >= floor;
    return scored.margin >= gate && !protectedByFloor;
}

HeldOutTable::Figures HeldOutTable::evaluate(const NgramModel& english, const NgramModel& russian) const {
    Figures figures;
    for (const Row& row : rows_) {
        Scored scored = score(row, english, russian);
        Tally& tally = row.wrongLayout ? figures.wrong[row.group] : figures.right[row.group];
        // Rows without a score count here too; their margin of 0 is below both gates, so they are
        // tallied as kept.
        ++tally.words;
        for (std::size_t g = 0; g < gates.size(); ++g) {
            tally.converted[g] += converts(scored, gates[g], false) ? 1 : 0;
            tally.convertedFloor[g] += converts(scored, gates[g], true) ? 1 : 0;
        }
    }
    return figures;
}

double HeldOutTable::thresholdFor(double falseShare, const NgramModel& english,
                                  const NgramModel& russian) const {
    std::vector<double> margins;
    for (const Row& row : rows_) {
        if (!row.wrongLayout && row.group >= 2) {
            margins.push_back(score(row, english, russian).margin);
        }
    }
    std::ranges::sort(margins, std::greater<>());
    // The largest margins, as many as the share allows, may convert; the one at this index is the
    // first that must not. With 8 words and a share of 0.25 that is margins[2], the third largest.
    auto allowed = static_cast<std::size_t>(falseShare * static_cast<double>(margins.size()));
    double margin = allowed < margins.size() ? margins[allowed] : 0;
    // Rounding down and adding a step lands above that margin: 0.237 gives 0.24. Negative results
    // become 0, and with no margin to exclude the result is 0.01.
    return std::max(0.0, std::floor(margin * 100) / 100 + 0.01);
}

HeldOutTable::Tally HeldOutTable::Figures::wrongLong() const {
    Tally sum;
    for (std::size_t group = 2; group < wrong.size(); ++group) {
        add(sum, wrong[group]);
    }
    return sum;
}

HeldOutTable::Tally HeldOutTable::Figures::rightLong() const {
    Tally sum;
    for (std::size_t group = 2; group < right.size(); ++group) {
        add(sum, right[group]);
    }
    return sum;
}

std::string HeldOutTable::tsv(const NgramModel& english, const NgramModel& russian) const {
    // The gates are spelled out in this header, so it has to change along with them. The decision
    // columns leave the floor out, and "-" marks a typed word without a score.
    std::string out = "word\ttyped\tlayout\treading\tshould\town score\tmargin\tat 0.1\tat 0.3\n";
    for (const Row& row : rows_) {
        Scored scored = score(row, english, russian);
        out += row.word + "\t" + row.typed + "\t" + row.language + "\t" + row.reading + "\t" +
               (row.wrongLayout ? "convert" : "keep") + "\t" +
               (scored.ownScored ? formatted("%.4f", scored.own) : "-") + "\t" +
               formatted("%.4f", scored.margin) + "\t" +
               (converts(scored, gates[0], false) ? "convert" : "keep") + "\t" +
               (converts(scored, gates[1], false) ? "convert" : "keep") + "\n";
    }
    return out;
}

std::string HeldOutTable::summary(const Figures& figures) {
    std::string out = "letters  wrong-layout words: converted at 0.1 / 0.3 (with the -1.5 floor: 0.1 / 0.3)"
                      "   right-layout words: converted at 0.1 / 0.3 (with the floor: 0.1 / 0.3)\n";
    auto line = [&](std::string_view name, const Tally& wrong, const Tally& right) {
        // The arguments must follow the format string exactly, in order and type. The name is
        // copied to a string because a string_view need not end in a null byte.
        out += formatted(
            "%-7s  %6ld: %6.2f%% / %6.2f%% (%6.2f%% / %6.2f%%)   %6ld: %5.2f%% / %5.2f%% "
            "(%5.2f%% / %5.2f%%)\n",
            std::string(name).c_str(), wrong.words, percent(wrong.converted[0], wrong.words),
            percent(wrong.converted[1], wrong.words), percent(wrong.convertedFloor[0], wrong.words),
            percent(wrong.convertedFloor[1], wrong.words), right.words,
            percent(right.converted[0], right.words), percent(right.converted[1], right.words),
            percent(right.convertedFloor[0], right.words), percent(right.convertedFloor[1], right.words));
    };
    for (std::size_t group = 0; group < lengthGroups.size(); ++group) {
        line(lengthGroups[group], figures.wrong[group], figures.right[group]);
    }
    line("4+", figures.wrongLong(), figures.rightLong());
    return out;
}

} // namespace marlet::tools
