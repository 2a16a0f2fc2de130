#include "common/Log.hpp"
#include "common/UnreadableSetting.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet {
namespace {

using ExclusionKind = LayoutWordExclusionOutcome::Kind;
using platform::Text;

constexpr std::size_t wordMinLength = 4;
constexpr std::size_t wordMaxLength = 32;

// The shape rules alone: a word of 4 to 32 letters.
std::optional<ExclusionKind> shapeFault(std::string_view word) {
    std::size_t length = LayoutText::characterCount(word);
    if (word.empty() || length > wordMaxLength || LayoutText::containsNonLetter(word)) {
        return ExclusionKind::notAWord;
    }
    if (length < wordMinLength) {
        return ExclusionKind::tooShort;
    }
    return std::nullopt;
}

bool isStoredWordList(const platform::Defaults::Value& value) {
    const platform::Defaults::Array* list = value.asArray();
    return list && std::ranges::all_of(*list, [](const platform::Defaults::Value& word) {
               return word.type() == platform::Defaults::Value::Type::string;
           });
}

} // namespace

void LayoutWordData::ensureExceptionsLoaded() {
    if (!data_.exceptionsLoaded) {
        loadExceptions();
    }
}

void LayoutWordData::loadExceptions() {
    std::vector<std::string> stored =
        platform::Defaults::standard().stringArray(EXC_KEY).value_or(std::vector<std::string>{});
    data_.exceptions = Words(stored.begin(), stored.end());
    data_.exceptionsLoaded = true;
    std::vector<std::pair<std::string, ExclusionKind>> failed;
    for (const std::string& word : data_.exceptions) {
        if (std::optional<ExclusionKind> fault = shapeFault(word)) {
            failed.emplace_back(word, *fault);
        }
    }
    if (failed.empty()) {
        return;
    }
    for (const auto& [word, fault] : failed) {
        data_.exceptions.erase(word);
        if (fault == ExclusionKind::tooShort) {
            protectRefusedWord({fault, word});
        }
    }
    saveExceptions();
    postWordExclusionsDidChange();
    Log::write("layout: removed " + std::to_string(failed.size()) +
               " stored exceptions (shorter than four letters or not a word)");
}

void LayoutWordData::saveExceptions() const {
    platform::Defaults& defaults = platform::Defaults::standard();
    // A stored value of another kind read as no words: kept aside before this write replaces it.
    if (const std::optional<platform::Defaults::Value> stored = defaults.object(EXC_KEY);
        stored && !isStoredWordList(*stored)) {
        (void)UnreadableSetting::keepCopy(EXC_KEY, *stored);
    }
    (void)defaults.set(EXC_KEY, platform::Defaults::Array(data_.exceptions.begin(), data_.exceptions.end()));
}

LayoutWordExclusionOutcome LayoutWordData::wordExclusionOutcome(std::string_view candidate) {
    std::string word = LayoutText::lowercased(Text::trimmed(candidate));
    if (std::optional<ExclusionKind> fault = shapeFault(word)) {
        return {*fault, word};
    }
    ensureExceptionsLoaded();
    if (data_.exceptions.contains(word)) {
        return {ExclusionKind::alreadyThere, word};
    }
    if (LayoutWordLists::builtInExceptions().contains(word)) {
        return {ExclusionKind::builtIn, word};
    }
    if (data_.exceptions.size() >= exceptionsLimit) {
        return {ExclusionKind::listFull, word};
    }
    std::optional<std::string> language =
        services_.languageOfWord ? services_.languageOfWord(word) : std::nullopt;
    if (!language) {
        return {ExclusionKind::notAWord, word};
    }
    std::string target = *language == "ru" ? "en" : "ru";
    std::optional<std::string> twin = readingOf(word, *language, target);
    if (twin && isKnownWord(LayoutText::lowercased(*twin), target) == true) {
        return {ExclusionKind::twinIsAWord, word};
    }
    return {ExclusionKind::added, word};
}

LayoutWordExclusionOutcome LayoutWordData::learnManualWordException(std::string_view candidate) {
    LayoutWordExclusionOutcome outcome = wordExclusionOutcome(candidate);
    if (outcome.kind == ExclusionKind::added) {
        data_.exceptions.insert(outcome.word);
        saveExceptions();
        postWordExclusionsDidChange();
        return outcome;
    }
    if (outcome.kind == ExclusionKind::twinIsAWord) {
        Log::write("layout: manual word " + Log::userText(outcome.word) +
                   " NOT learned — its twin is a real word (dict-double)");
    }
    protectRefusedWord(outcome);
    return outcome;
}

std::vector<LayoutWordExclusionOutcome> LayoutWordData::addWordExceptionsFromText(std::string_view text) {
    std::vector<LayoutWordExclusionOutcome> outcomes;
    std::u32string piece;
    auto flush = [&] {
        if (!piece.empty()) {
            outcomes.push_back(learnManualWordException(Text::toUtf8(piece)));
            piece.clear();
        }
    };
    for (char32_t c : Text::codePoints(text)) {
        if (c == U',' || Text::isWhitespace(c)) {
            flush();
        } else {
            piece += c;
        }
    }
    flush();
    return outcomes;
}

bool LayoutWordData::removeWordException(std::string_view word) {
    return forgetWordException(word).has_value();
}

std::optional<std::string> LayoutWordData::forgetWordException(std::string_view candidate) {
    ensureExceptionsLoaded();
    std::string word = LayoutText::lowercased(Text::trimmed(candidate));
    if (word.empty() || LayoutText::containsNonLetter(word) || !data_.exceptions.contains(word)) {
        return std::nullopt;
    }
    data_.exceptions.erase(word);
    saveExceptions();
    postWordExclusionsDidChange();
    Log::write("layout: manual flip of a word from exceptions " + Log::userText(word) +
               " — removed from exceptions");
    return word;
}

std::vector<std::string> LayoutWordData::sortedWordExceptions() {
    ensureExceptionsLoaded();
    std::vector<std::string> sorted(data_.exceptions.begin(), data_.exceptions.end());
    std::ranges::sort(sorted, LayoutText::localizedStandardLess);
    return sorted;
}

void LayoutWordData::postWordExclusionsDidChange() {
    auto post = [] { platform::NotificationCenter::defaultCenter().post(wordExclusionsDidChange); };
    platform::DispatchQueue& main = platform::DispatchQueue::main();
    if (main.isCurrent()) {
        post();
    } else {
        main.async(post);
    }
}

bool LayoutWordData::protectRefusedWord(const LayoutWordExclusionOutcome& outcome) {
    if (outcome.kind != ExclusionKind::tooShort && outcome.kind != ExclusionKind::twinIsAWord &&
        outcome.kind != ExclusionKind::listFull) {
        return false;
    }
    if (!PersonalDictionary::normalize(outcome.word)) {
        return false;
    }
    if (PersonalDictionary::contains(outcome.word)) {
        return true;
    }
    if (!PersonalDictionary::add(outcome.word)) {
        return false;
    }
    Log::write("layout: word " + Log::userText(outcome.word) + " not added to exceptions (" +
               std::string(outcome.logText()) + ") — protected in the personal dictionary");
    return true;
}

} // namespace marlet
