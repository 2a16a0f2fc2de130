#pragma once

#include "wordforms/Alphabet.hpp"
#include "wordforms/Channel.hpp"
#include "wordforms/MappedAutomaton.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace marlet::fst::correct {

struct JudgeLimits {
    std::size_t minLen = 0;    // shorter words are never corrected
    std::size_t farMinLen = 0; // words this long may look two edits away
    float minMargin = 0;       // the best correction's lead over the second
    float maxCost = 0;         // the dearest correction the channel may charge
};

// The word stays, for the reason given.
struct Keep {
    std::string reason;
};

// The word becomes `word`.
struct Fix {
    std::string word;
    float margin = 0; // lead over the next candidate; +infinity when alone
    float cost = 0;   // channel cost; 0 for a diacritic variant
    bool scored = false;
};

using Judgement = std::variant<Keep, Fix>;

// One language's typo correction, from a pack folder: alphabet.txt, forms.fst, and optionally
// channel.tsv and freq.fst. Read-only after opening, so any number of threads may judge at once.
class Pack {
public:
    static std::expected<Pack, std::string> open(const std::filesystem::path& folder);

    Judgement judge(std::string_view word, const JudgeLimits& limits) const;
    // Words with capitals inside, or a capital away from a sentence start, are left alone.
    Judgement judgeCased(std::string_view word, bool sentenceStart, const JudgeLimits& limits) const;

    enc::Alphabet alphabet;
    channel::Channel channel;
    std::vector<std::uint8_t> fold; // per code: the code of the letter without its diacritic
    MappedAutomaton forms;
    std::optional<MappedAutomaton> freq; // key -> v, log-frequency -v / 1000
    std::unordered_set<std::string> ownWords;
    float freqFloor = -20.0f;

private:
    Pack(enc::Alphabet alphabet, channel::Channel channel, MappedAutomaton forms,
         std::optional<MappedAutomaton> freq);

    std::vector<std::string> candidates(const std::string& key, unsigned distance, std::size_t limit) const;
    bool inAlphabet(std::string_view key) const;
    bool foldEqual(std::string_view a, std::string_view b) const;
    float logFrequency(std::string_view key) const;
    Judgement score(const std::string& key, const std::vector<std::string>& found,
                    const JudgeLimits& limits) const;
};

} // namespace marlet::fst::correct
