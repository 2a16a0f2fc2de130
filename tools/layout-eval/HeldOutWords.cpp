/*
 * Builds a table of test words from ranked frequency lists, turns its rows into tab-separated
 * lines and back, and condenses judged rows into a text report. make runs rowsOf once per
 * language, and each word that passes the filters yields two rows: the word itself, to be kept,
 * and its other-layout form, to be converted. line and parse share one fixed order of seven
 * fields, so a change to one needs the same change in the other. summary works on the judged rows
 * alone and needs neither models nor desktop.
 */
#include "tools/layout-eval/HeldOutWords.hpp"

#include "layout/LayoutMaps.hpp"
#include "layout/LayoutText.hpp"
#include "layout/WordListFile.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/foundation/Text.hpp"
#include "tools/layout-models/HeldOutTable.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace marlet::tools::HeldOutWords {
namespace {

using platform::InputSources;
using platform::Text;

// The kinds parse accepts. rowsOf writes the same strings, the language code for kept rows and
// wrongKind for the others, so a kind added in make must be added here too or its printed rows
// will not parse.
constexpr std::string_view kinds[] = {"ru-on-us", "en-on-ru", "ru", "en"};

// Past the tool's 300 most frequent words with room for ties that rounding may have reordered.
constexpr std::size_t skipsTop = HeldOutTable::skipsTop + 50;

struct Language {
    std::string code;
    std::string other;
    std::string checker;   // the spelling checker's dictionary
    std::int64_t minCount; // seen at least twice in the tool's text
    std::string_view ownSource;
    std::string_view otherSource;
    std::string wrongKind;
};

// Compares whole characters, since a Russian letter takes two bytes in UTF-8. Both branches demand
// lower case: "en" through the range a to z, so "don't" fails at its apostrophe, and the other
// through a letter being equal to its lowercased form. An empty word would pass, but rowsOf has
// already dropped it by length.
bool lettersOf(std::string_view word, std::string_view language) {
    std::vector<std::string> characters = LayoutText::characters(word);
    return std::ranges::all_of(characters, [&](const std::string& c) {
        return language == "en" ? (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z')
                                : LayoutText::isRussianLetter(c) && LayoutText::lowercased(c) == c;
    });
}

// Returns no rows when the list cannot be read. The order of the accepted lines is kept, with the
// two rows of a word next to each other.
std::vector<Row> rowsOf(const std::filesystem::path& models, const Language& language) {
    std::vector<Row> rows;
    auto list = WordListFile::read(models / (language.code + "_freq.tsv"), "layout-eval: ");
    if (!list) {
        return rows;
    }
    platform::SpellChecker& checker = platform::Desktop::current().spellChecker();
    std::vector<std::string_view> lines = list->lines();
    // The position in the file serves as the rank, so the list has to be sorted with the most
    // frequent words first. A list of skipsTop lines or fewer yields nothing.
    for (std::size_t rank = skipsTop; rank < lines.size(); ++rank) {
        std::vector<std::string_view> fields = WordListFile::fields(lines[rank]);
        std::optional<std::int64_t> count =
            fields.size() == 2 ? WordListFile::number(fields[1]) : std::nullopt;
        if (!count || *count < language.minCount || !HeldOutTable::chosen(fields[0])) {
            continue;
        }
        std::string word(fields[0]);
        std::size_t letters = LayoutText::characterCount(word);
        // The spelling checker comes last, so it is asked just about words that passed the length
        // and letter tests. notFound means that it found no misspelling, which is what lets a word
        // in.
        if (letters < minLetters || letters > maxLetters || !lettersOf(word, language.code) ||
            checker.checkSpelling(word, 0, language.checker, false).location !=
                platform::SpellChecker::notFound) {
            continue;
        }
        // A word without a conversion is dropped before either row is added, so kept and converted
        // rows stay paired.
        std::optional<std::string> wrong = LayoutMaps::convert(word, language.code, language.other);
        if (!wrong) {
            continue;
        }
        std::string band = *count >= commonCount ? "common" : "rare";
        // Both rows carry the letter count and band of the meant word, whatever the length of the
        // converted text, so a pair lands in the same length group and band of the summary.
        rows.push_back({word, std::string(language.ownSource), false, word, language.code, band, letters});
        rows.push_back(
            {*wrong, std::string(language.otherSource), true, word, language.wrongKind, band, letters});
    }
    return rows;
}

// The names returned for 2 to 12 letters must match the group list in summary, which looks them up
// as text: 4 gives "4", 6 gives "5-7" and 9 gives "8-12".
std::string lengthGroup(std::size_t letters) {
    return letters <= 4 ? std::to_string(letters) : letters <= 7 ? "5-7" : "8-12";
}

// 1 of 3 gives "33.33%". The 100.0 makes the division floating-point, and a whole of zero gives
// "0.00%" instead of dividing.
std::string percent(long part, long whole) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
    return buffer;
}

// Counts conversions whether or not they were wanted; the meaning comes from the rows a tally is
// fed with.
struct Tally {
    long words = 0;
    long converted = 0;
};

} // namespace

std::vector<Row> make(const std::filesystem::path& models) {
    std::vector<Row> rows =
        rowsOf(models, {"ru", "en", "ru_RU", 100, InputSources::russianID, InputSources::usID, "ru-on-us"});
    std::vector<Row> english =
        rowsOf(models, {"en", "ru", "en_US", 2, InputSources::usID, InputSources::russianID, "en-on-ru"});
    rows.insert(rows.end(), english.begin(), english.end());
    return rows;
}

std::string line(const Row& row) {
    return row.typed + "\t" + row.source + "\t" + (row.shouldConvert ? "convert" : "keep") + "\t" +
           row.meant + "\t" + row.kind + "\t" + row.band + "\t" + std::to_string(row.letters);
}

std::optional<Row> parse(std::string_view text) {
    std::vector<std::string_view> fields = WordListFile::fields(text);
    // The field count is tested first, which keeps the indexing after it within range.
    if (fields.size() != 7 || (fields[2] != "keep" && fields[2] != "convert") ||
        std::ranges::find(kinds, fields[4]) == std::end(kinds) ||
        (fields[5] != "common" && fields[5] != "rare")) {
        return std::nullopt;
    }
    // A negative number is refused before the cast to size_t, which would turn -1 into a huge
    // length. The figure is taken from the line, not recounted from the meant word.
    std::optional<std::int64_t> letters = WordListFile::number(fields[6]);
    if (!letters || *letters < 0) {
        return std::nullopt;
    }
    return Row{std::string(fields[0]),
               std::string(fields[1]),
               fields[2] == "convert",
               std::string(fields[3]),
               std::string(fields[4]),
               std::string(fields[5]),
               static_cast<std::size_t>(*letters)};
}

std::string summary(const std::vector<Judged>& judged) {
    std::map<std::string, std::map<std::string, Tally>> byKind; // kind -> group -> tally
    std::map<std::string, Tally> byBand;                        // kind + band
    Tally wrongThreePlus;
    Tally right;
    std::map<std::string, long> keptBecause;
    std::string falseConversions;
    for (const Judged& j : judged) {
        const Row& row = j.row;
        // Each row counts twice within its kind: a 6-letter word adds to "5-7" and to "all".
        for (const std::string& group : {lengthGroup(row.letters), std::string("all")}) {
            Tally& tally = byKind[row.kind][group];
            ++tally.words;
            tally.converted += j.converted ? 1 : 0;
        }
        Tally& band = byBand[row.kind + " " + row.band];
        ++band.words;
        band.converted += j.converted ? 1 : 0;
        // Two-letter words on the wrong layout still count in the tables by kind and band, but not
        // in this headline rate.
        if (row.shouldConvert && row.letters >= 3) {
            ++wrongThreePlus.words;
            wrongThreePlus.converted += j.converted ? 1 : 0;
        }
        if (!row.shouldConvert) {
            ++right.words;
            right.converted += j.converted ? 1 : 0;
        }
        if (row.shouldConvert && !j.converted) {
            ++keptBecause[row.kind + " " + j.reason];
        }
        if (!row.shouldConvert && j.converted) {
            falseConversions += "  " + row.kind + "\t" + Text::escapedControls(row.typed) + " -> " +
                                Text::escapedControls(j.word) + "\t" + j.reason + "\n";
        }
    }
    std::string out = "kind       group  words  converted\n";
    for (const auto& [kind, groups] : byKind) {
        for (const std::string group : {"2", "3", "4", "5-7", "8-12", "all"}) {
            auto tally = groups.find(group);
            // A group without rows gets no line, rather than one with zeros.
            if (tally == groups.end()) {
                continue;
            }
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "%-10s %-6s %5ld  %s\n", kind.c_str(), group.c_str(),
                          tally->second.words, percent(tally->second.converted, tally->second.words).c_str());
            out += buffer;
        }
    }
    out += "\nby band\n";
    for (const auto& [name, tally] : byBand) {
        out += "  " + name + ": " + std::to_string(tally.words) + " words, " +
               percent(tally.converted, tally.words) + " converted\n";
    }
    out += "\nwrong-layout words of 3+ letters converted: " + std::to_string(wrongThreePlus.converted) +
           " of " + std::to_string(wrongThreePlus.words) + " (" +
           percent(wrongThreePlus.converted, wrongThreePlus.words) + ")\n";
    out += "right-layout words converted (false conversions): " + std::to_string(right.converted) + " of " +
           std::to_string(right.words) + " (" + percent(right.converted, right.words) + ")\n";
    out += "\nfalse conversions:\n" + falseConversions;
    out += "\nwrong-layout words kept, by reason:\n";
    for (const auto& [reason, count] : keptBecause) {
        out += "  " + reason + ": " + std::to_string(count) + "\n";
    }
    return out;
}

} // namespace marlet::tools::HeldOutWords
