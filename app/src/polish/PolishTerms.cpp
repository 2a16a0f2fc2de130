#include "polish/PolishTerms.hpp"

#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/PunctuationMerge.hpp"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace marlet::PolishTerms {
namespace {

using platform::Text;

constexpr std::size_t stemLength = 4;
constexpr std::size_t shortStemSource = 5;

struct WorkVocabulary {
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

WorkVocabulary load() {
    WorkVocabulary vocabulary;
    const auto text = readVocabularyFile();
    if (!text) {
        Log::write("polish/vocab: ru_terms.tsv not read — work vocabulary unprotected");
        return vocabulary;
    }
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const std::string entry = Text::lowercased(trimmedSpaces(line));
        if (entry.empty() || entry.starts_with('#')) {
            continue;
        }
        vocabulary.terms.insert(entry);
        const auto chars = Text::graphemes(entry);
        if (chars.size() >= stemLength) {
            vocabulary.stems.push_back(entry);
        }
        if (chars.size() >= shortStemSource) {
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
    WorkVocabulary vocabulary;
};

const WorkVocabulary& workVocabulary() {
    auto& once = platform::Platform::current().shared<VocabularyOnce>();
    std::call_once(once.flag, [&] { once.vocabulary = load(); });
    return once.vocabulary;
}

} // namespace

bool isWorkTerm(std::string_view word) {
    const auto& vocabulary = workVocabulary();
    if (vocabulary.terms.contains(word)) {
        return true;
    }
    const auto begins = [&](const std::string& stem) { return word.starts_with(stem); };
    return std::ranges::any_of(vocabulary.stems, begins) ||
           std::ranges::any_of(vocabulary.shortStems, begins);
}

std::size_t workTermCount() {
    return workVocabulary().terms.size();
}

std::set<std::string, std::less<>> exceptions() {
    const auto stored = platform::Defaults::standard().stringArray(exceptionsKey);
    return stored ? std::set<std::string, std::less<>>(stored->begin(), stored->end())
                  : std::set<std::string, std::less<>>{};
}

void rememberExceptions(std::string_view text) {
    std::vector<std::string> usable;
    for (const auto& token : PunctuationMerge::words(text)) {
        std::string word = Text::lowercased(token.word);
        const auto scalars = Text::codePoints(word);
        if (Text::graphemeCount(word) >= 2 &&
            std::ranges::any_of(scalars, [](char32_t c) { return Text::isLetter(c); })) {
            usable.push_back(std::move(word));
        }
    }
    if (usable.empty()) {
        return;
    }
    auto stored = exceptions();
    const std::size_t before = stored.size();
    stored.insert(usable.begin(), usable.end());
    if (stored.size() == before) {
        return;
    }
    (void)platform::Defaults::standard().set(exceptionsKey,
                                             platform::Defaults::Array(stored.begin(), stored.end()));
    Log::write("polish/undo: remembered " + Log::userText(Text::joined(usable, ", ")) +
               " — will not correct again");
}

} // namespace marlet::PolishTerms
