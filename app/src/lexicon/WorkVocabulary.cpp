/*
 * Answers whether a lower-cased word is a work term, by exact match first and by prefix after
 * that. The first question loads the term file into state shared through the platform; later ones
 * only read it. When the file cannot be read the vocabulary stays empty, so each word is answered
 * with false, and the load is not tried again for that platform.
 */
#include "lexicon/WorkVocabulary.hpp"

#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace marlet::WorkVocabulary {
namespace {

using platform::Text;

constexpr std::size_t stemLength = 4;
// A term needs five graphemes before its last one is cut, so a short stem keeps at least four and
// does not match too widely.
constexpr std::size_t shortStemSource = 5;

struct Vocabulary {
    std::set<std::string, std::less<>> terms;
    std::vector<std::string> stems;                // file order, repeats kept
    std::set<std::string, std::less<>> shortStems; // without their last character
};

std::string trimmedSpaces(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = line.find_last_not_of(" \t");
    return std::string(line.substr(first, last - first + 1));
}

std::optional<std::string> readVocabularyFile() {
    const auto resources = platform::Bundle::main().resourcesPath();
    // The bundled file is the default, and a developer checkout's copy replaces it when present.
    // An empty resources path stays empty and is refused below.
    std::filesystem::path path = resources.empty() ? resources : resources / "layout-models" / "ru_terms.tsv";
    if (auto checkout = DeveloperRoot::repositoryAppending("layout/models/ru_terms.tsv");
        checkout && platform::Files::exists(*checkout)) {
        path = *checkout;
    }
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Vocabulary loadWorkVocabulary() {
    Vocabulary vocabulary;
    const auto text = readVocabularyFile();
    if (!text) {
        Log::write("polish/vocab: ru_terms.tsv not read — work vocabulary unprotected");
        return vocabulary;
    }
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // Trimming comes before the "#" test, so an indented comment is skipped too.
        const std::string entry = Text::lowercased(trimmedSpaces(line));
        if (entry.empty() || entry.starts_with('#')) {
            continue;
        }
        vocabulary.terms.insert(entry);
        // Counting graphemes matters for Cyrillic: "баг" is six bytes in UTF-8 but three
        // graphemes, so it gets no stem and matches only exactly.
        const auto chars = Text::graphemes(entry);
        if (chars.size() >= stemLength) {
            vocabulary.stems.push_back(entry);
        }
        if (chars.size() >= shortStemSource) {
            // Cutting by the byte size of the last grapheme never splits a multi-byte character:
            // "ветка" gives "ветк".
            vocabulary.shortStems.insert(entry.substr(0, entry.size() - chars.back().size()));
        }
    }
    Log::write("polish/vocab: work vocabulary " + std::to_string(vocabulary.terms.size()) +
               " words, prefix stems " + std::to_string(vocabulary.stems.size()));
    return vocabulary;
}

// Built once per platform, at the first test that needs it.
struct VocabularyOnce {
    std::once_flag flag;
    Vocabulary vocabulary;
};

const Vocabulary& workVocabulary() {
    auto& once = platform::Platform::current().shared<VocabularyOnce>();
    // Callers that arrive during the load wait here until it is finished.
    std::call_once(once.flag, [&] { once.vocabulary = loadWorkVocabulary(); });
    return once.vocabulary;
}

} // namespace

bool isWorkTerm(std::string_view word) {
    const auto& vocabulary = workVocabulary();
    if (vocabulary.terms.contains(word)) {
        return true;
    }
    // "деплоем" does not begin with "деплой" but does begin with its short stem "депло"; "депл" is
    // shorter than both and fails.
    const auto begins = [&](const std::string& stem) { return word.starts_with(stem); };
    return std::ranges::any_of(vocabulary.stems, begins) ||
           std::ranges::any_of(vocabulary.shortStems, begins);
}

std::size_t workTermCount() {
    return workVocabulary().terms.size();
}

} // namespace marlet::WorkVocabulary
