// layout-models-build: every layout model file but ru_forms.fst, from the sources that
// build-layout-models gathers into WORK (see README.md).
//   layout-models-build WORK MODELS TOOL_FOLDER
#include "platform/foundation/Text.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/layout-models/Calibration.hpp"
#include "tools/layout-models/Formatted.hpp"
#include "tools/layout-models/HeldOutTable.hpp"
#include "tools/layout-models/KeyReading.hpp"
#include "tools/layout-models/Markup.hpp"
#include "tools/layout-models/OutputFile.hpp"
#include "tools/layout-models/Sources.hpp"
#include "tools/layout-models/WordCounts.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>

namespace marlet::tools {
namespace {

namespace fs = std::filesystem;
using platform::Text;
using WordSet = std::set<std::string>;

// Counts are given per this many running words, the size of the English subtitle corpus, so one
// count means about as much in every list.
constexpr double countScale = 50'000'000;
constexpr std::int64_t commonShortWordCount = 1000; // above both pack floors (200 and 50)

const LanguageLetters english("abcdefghijklmnopqrstuvwxyz", "'");
const LanguageLetters russian("абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "-");
const LanguageLetters ukrainian("абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", "'");
const LanguageLetters greek("αβγδεζηθικλμνξοπρσςτυφχψωάέήίόύώϊϋΐΰ", "");
const LanguageLetters arabic("ءآأؤإئابتثجحخدذرزسشصضطظعغفقكلمنهويىة", "");

bool pureLetters(const std::string& word, const LanguageLetters& letters) {
    return letters.holds(word, false);
}

// The running text of a language, whatever markup each of its files had.
WordCounts textCounts(const fs::path& work, const std::string& language, const LanguageLetters& letters,
                      bool innerSigns) {
    WordCounts tokens;
    for (auto [suffix, markup] :
         {std::pair{"plain", Markup::plain}, {"roff", Markup::roff}, {"html", Markup::html}}) {
        fs::path file = work / "text" / (language + "." + suffix);
        if (fs::exists(file)) {
            countTokens(stripMarkup(Sources::readText(file), markup), tokens);
        }
    }
    return foldTokens(tokens, letters, innerSigns);
}

WordSet lowerWords(const std::vector<std::string>& words, const LanguageLetters& letters, bool innerSigns) {
    WordSet set;
    for (const std::string& word : words) {
        std::string lower = Text::nfc(Text::lowercased(word));
        if (letters.holds(lower, innerSigns)) {
            set.insert(std::move(lower));
        }
    }
    return set;
}

std::int64_t scaled(std::int64_t count, std::int64_t total) {
    return std::max<std::int64_t>(
        1, std::llround(static_cast<double>(count) * countScale / static_cast<double>(total)));
}

// "word<TAB>count" lines, most frequent first, then in byte order.
std::string frequencyList(const WordCounts& counts) {
    std::vector<std::pair<std::string, std::int64_t>> entries(counts.begin(), counts.end());
    std::ranges::stable_sort(entries, [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [word, count] : entries) {
        text += word + "\t" + std::to_string(count) + "\n";
    }
    return text;
}

// Words of running text worth listing: seen twice, or once when the dictionary has them too.
WordCounts attested(const WordCounts& text, const WordSet& dictionary, const LanguageLetters& letters,
                    bool innerSigns) {
    std::int64_t total = totalCount(text);
    WordCounts counts;
    for (const auto& [word, count] : text) {
        if (letters.holds(word, innerSigns) && (count >= 2 || dictionary.contains(word))) {
            counts[word] = scaled(count, total);
        }
    }
    return counts;
}

// Dictionary forms that inflect a listed word: same word but its last two letters, at most four
// letters more.
void addInflections(WordCounts& counts, const WordSet& forms) {
    WordCounts inflections;
    for (const auto& [word, count] : counts) {
        std::vector<std::string> letters = Text::graphemes(word);
        if (letters.size() < 5) {
            continue;
        }
        std::string stem;
        for (std::size_t i = 0; i + 2 < letters.size(); ++i) {
            stem += letters[i];
        }
        for (auto it = forms.lower_bound(stem); it != forms.end() && it->starts_with(stem); ++it) {
            if (!counts.contains(*it) && Text::graphemeCount(*it) <= letters.size() + 2) {
                inflections.emplace(*it, 1);
            }
        }
    }
    counts.merge(inflections);
}

// The words chosen to test the models: real words (in the dictionary, seen twice), one in ten by a
// hash of the word, never one of the most frequent.
std::vector<std::string> heldOutWords(const WordCounts& counts, const WordSet& dictionary,
                                      const LanguageLetters& letters) {
    std::vector<std::pair<std::int64_t, std::string>> ranked;
    for (const auto& [word, count] : counts) {
        ranked.emplace_back(-count, word);
    }
    std::ranges::sort(ranked);
    std::vector<std::string> words;
    for (std::size_t i = HeldOutTable::skipsTop; i < ranked.size(); ++i) {
        const std::string& word = ranked[i].second;
        if (-ranked[i].first >= 2 && dictionary.contains(word) && pureLetters(word, letters) &&
            HeldOutTable::chosen(word)) {
            words.push_back(word);
        }
    }
    std::ranges::sort(words);
    return words;
}

template <class Container>
Container without(const Container& words, const std::vector<std::string>& heldOut) {
    Container kept;
    for (const auto& entry : words) {
        const std::string& word = [&]() -> const std::string& {
            if constexpr (std::is_same_v<Container, WordCounts>) {
                return entry.first;
            } else {
                return entry;
            }
        }();
        if (!std::ranges::binary_search(heldOut, word)) {
            kept.insert(kept.end(), entry);
        }
    }
    return kept;
}

struct Russian {
    WordCounts text;        // running text, hyphenated words included
    WordSet forms;          // hunspell-ru, expanded
    WordSet headwords;      // hunspell-ru's dictionary entries
    WordCounts frequencies; // ru_freq.tsv
};

struct English {
    WordCounts subtitles; // lower case
    WordSet words;        // hunspell-en-us expanded and wamerican, apostrophes kept
};

Russian readRussian(const fs::path& work) {
    Russian ru;
    ru.text = textCounts(work, "ru", russian, true);
    ru.forms = lowerWords(Sources::readLines(work / "forms/ru.txt"), russian, true);
    ru.headwords = lowerWords(Sources::dictionaryWords(work / "dic/ru.dic"), russian, false);
    ru.frequencies = attested(ru.text, ru.forms, russian, false);
    return ru;
}

English readEnglish(const fs::path& work) {
    English en;
    en.subtitles = foldTokens(Sources::subtlexCounts(work / "subtlex.json"), english, false);
    std::vector<std::string> words = Sources::readLines(work / "forms/en.txt");
    std::vector<std::string> wamerican = Sources::readLines(work / "american-english");
    words.insert(words.end(), wamerican.begin(), wamerican.end());
    en.words = lowerWords(words, english, true);
    return en;
}

// ru_open.tsv: word, corpus count, evidence ("dic": a hunspell-ru entry, "text": a hunspell-ru
// form seen in running text, "dic,text": both, which makes it strong; "twin": both, but typed on
// the English layout it is an English word, so it is not strong).
std::string openDictionary(const Russian& ru, const English& en) {
    KeyReading toEnglish(platform::layouts::ruMac(), platform::layouts::usMac());
    WordSet words = ru.headwords;
    for (const auto& [word, count] : ru.frequencies) {
        if (ru.forms.contains(word)) {
            words.insert(word);
        }
    }
    std::string text;
    for (const std::string& word : words) {
        bool dic = ru.headwords.contains(word);
        auto seen = ru.frequencies.find(word);
        bool inText = seen != ru.frequencies.end() && ru.forms.contains(word);
        std::string evidence = dic && inText ? "dic,text" : dic ? "dic" : "text";
        if (dic && inText) {
            auto typed = toEnglish(word);
            auto subtitles = typed ? en.subtitles.find(*typed) : en.subtitles.end();
            bool englishWord = typed && (en.words.contains(*typed) ||
                                         (subtitles != en.subtitles.end() && subtitles->second >= 50));
            evidence = englishWord ? "twin" : evidence;
        }
        text += word + "\t" + std::to_string(inText ? seen->second : 0) + "\t" + evidence + "\n";
    }
    return text;
}

// ru_typos.tsv: the curated pairs whose misspelling hunspell-ru rejects and whose correction it
// knows; the others are named and left out.
std::string typoTable(const fs::path& curated, const Russian& ru) {
    std::map<std::string, std::string> typos;
    for (const std::string& line : Sources::readLines(curated)) {
        if (line.starts_with('#')) {
            continue;
        }
        std::size_t tab = line.find('\t');
        std::string typo = line.substr(0, tab);
        std::string word = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (ru.forms.contains(typo) || !ru.forms.contains(word)) {
            std::cout << "ru-typos.txt: left out " << line << "\n";
            continue;
        }
        typos[typo] = word;
    }
    std::string text;
    for (const auto& [typo, word] : typos) {
        text += typo + "\t" + word + "\n";
    }
    return text;
}

std::string packList(const fs::path& work, const std::string& language, const LanguageLetters& letters,
                     bool innerSigns) {
    WordSet forms = lowerWords(Sources::readLines(work / "forms" / (language + ".txt")), letters, innerSigns);
    WordCounts counts = attested(textCounts(work, language, letters, innerSigns), forms, letters, innerSigns);
    addInflections(counts, forms);
    return frequencyList(counts);
}

// No running Arabic text is packaged: hunspell-ar's stop words (the common short words, with their
// attached prefixes) get a count above the pack floors, every other word 1.
std::string arabicList(const fs::path& work) {
    WordCounts counts;
    for (const auto& [list, words] : Sources::arabicWordLists(work / "dic/ar.dic")) {
        for (const std::string& word : lowerWords(words, arabic, false)) {
            if (Text::graphemeCount(word) < 2) {
                continue; // the pack has no one-letter Arabic words
            }
            std::int64_t count = list == "stopwords.dic" ? commonShortWordCount : 1;
            counts[word] = std::max(counts[word], count);
        }
    }
    return frequencyList(counts);
}

void buildModels(const fs::path& work, const fs::path& models, const fs::path& toolFolder, const Russian& ru,
                 const English& en) {
    std::vector<std::string> ruHeld = heldOutWords(ru.text, ru.forms, russian);
    std::vector<std::string> enHeld = heldOutWords(en.subtitles, en.words, english);
    HeldOutTable table(enHeld, ruHeld);
    TrainingWords enTraining{english.letters(), without(en.subtitles, enHeld), {}};
    for (const std::string& word : without(en.words, enHeld)) {
        enTraining.forms.push_back(word);
    }
    TrainingWords ruTraining{russian.letters(), without(ru.text, ruHeld), {}};
    for (const std::string& word : without(ru.forms, ruHeld)) {
        ruTraining.forms.push_back(word);
    }
    Calibration calibration(enTraining, ruTraining, table, work);
    std::string report =
        formatted("held-out words: %zu English, %zu Russian\n\n", enHeld.size(), ruHeld.size());
    Calibration::Choice choice = calibration.choose(report);
    auto [enJson, ruJson] = calibration.modelJson(choice);
    NgramModel enModel = calibration.load(enJson, "en");
    NgramModel ruModel = calibration.load(ruJson, "ru");
    report += "\n" + HeldOutTable::summary(table.evaluate(enModel, ruModel));
    double threshold = table.thresholdFor(0.001, enModel, ruModel);
    report +=
        formatted("\nthreshold.json: %.2f, the smallest margin at which at most 0.1%% of the right-layout "
                  "words of 4+ letters convert\n",
                  threshold);
    writeOutput(models / "en.json", enJson);
    writeOutput(models / "ru.json", ruJson);
    writeOutput(models / "threshold.json", formatted("{\"threshold\": %.2f}\n", threshold));
    writeOutput(toolFolder / "calibration.txt", report);
    writeOutput(work / "heldout.tsv", table.tsv(enModel, ruModel));
    std::cout << report;
}

void build(const fs::path& work, const fs::path& models, const fs::path& toolFolder) {
    Russian ru = readRussian(work);
    English en = readEnglish(work);
    buildModels(work, models, toolFolder, ru, en);
    writeOutput(models / "en_freq.tsv", frequencyList(en.subtitles));
    writeOutput(models / "ru_freq.tsv", frequencyList(ru.frequencies));
    writeOutput(models / "ru_open.tsv", openDictionary(ru, en));
    writeOutput(models / "ru_typos.tsv", typoTable(toolFolder / "ru-typos.txt", ru));
    writeOutput(models / "uk_freq.tsv", packList(work, "uk", ukrainian, true));
    writeOutput(models / "el_freq.tsv", packList(work, "el", greek, false));
    writeOutput(models / "ar_freq.tsv", arabicList(work));
}

} // namespace
} // namespace marlet::tools

int main(int argc, char** argv) {
    const marlet::tools::ProgramUsage usage("usage: layout-models-build WORK MODELS TOOL_FOLDER\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (argc != 4 || marlet::tools::ProgramUsage::isOption(argv[1]) ||
        marlet::tools::ProgramUsage::isOption(argv[2]) || marlet::tools::ProgramUsage::isOption(argv[3])) {
        return usage.refuse();
    }
    try {
        marlet::tools::build(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "layout-models-build: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
