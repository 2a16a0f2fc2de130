#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The evidence and verdicts of the shadow decision model, version 2. Plain values.

struct VerdictV2 {
    enum class Kind { convert, keep, deferToBoundary };
    Kind kind = Kind::keep;
    std::string to; // convert: the target language

    static VerdictV2 convert(std::string to) { return {Kind::convert, std::move(to)}; }
    static VerdictV2 keep() { return {}; }
    static VerdictV2 deferToBoundary() { return {Kind::deferToBoundary, {}}; }
    // "convert(<to>)", "keep", "defer"
    std::string logText() const;
    bool operator==(const VerdictV2&) const = default;
};

struct DecisionResultV2 {
    VerdictV2 verdict;
    std::string reason;
    bool operator==(const DecisionResultV2&) const = default;
};

struct KeyEvidenceV2 {
    std::optional<std::int64_t> keycode;
    std::string character;
    std::optional<std::string> deliveredBy;
    bool operator==(const KeyEvidenceV2&) const = default;
};

enum class WordStartV2 { clean, click, nav, bs, mod };
enum class WriteOriginV2 { human, layout, polish, dictation };
std::string_view rawValue(WordStartV2 start);
// Any other text gives `clean`.
WordStartV2 wordStartV2(std::string_view rawValue);

struct WordContextV2 {
    std::string prevWord;
    std::optional<std::string> recentLang;
    bool operator==(const WordContextV2&) const = default;
};

struct EvidenceModelV2 {
    std::string word;
    std::optional<std::string> boundary; // none for a live decision
    std::vector<KeyEvidenceV2> keys;     // one per character of the word
    WriteOriginV2 origin = WriteOriginV2::human;
    std::int64_t erasedCount = 0;
    WordStartV2 start = WordStartV2::clean;
    WordContextV2 context;
    bool operator==(const EvidenceModelV2&) const = default;
};

struct PairCalibrationsV2 {
    std::optional<std::string> firstWordConfirms = "ru";
    std::int64_t shortTokenMaxLen = 3;
    std::int64_t prefixVetoMinCore = 3;
    std::int64_t capsAbbrevMinLen = 2;
    std::int64_t capsAbbrevMaxLen = 4;
    std::optional<std::string> capsPullsToward = "en";
    bool operator==(const PairCalibrationsV2&) const = default;
};

// Some character is not a letter, or not a capital.
bool notAllCapitals(std::string_view text);

} // namespace marlet
