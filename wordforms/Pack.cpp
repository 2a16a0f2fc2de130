#include "wordforms/Pack.hpp"

#include "wordforms/LevenshteinStream.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace marlet::fst::correct {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

std::expected<std::string, std::string> readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::unexpected(std::generic_category().message(errno));
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::unexpected(std::generic_category().message(errno));
    }
    if (!enc::isUtf8(text)) {
        return std::unexpected("stream did not contain valid UTF-8");
    }
    return text;
}

char32_t baseLetter(char32_t letter) {
    static constexpr std::pair<std::u32string_view, char32_t> bases[] = {
        {U"ё", U'е'},    {U"áàâäãå", U'a'}, {U"éèêë", U'e'}, {U"íìîï", U'i'}, {U"óòôöõ", U'o'},
        {U"úùûü", U'u'}, {U"ñ", U'n'},      {U"ç", U'c'},    {U"ý", U'y'},
    };
    for (auto [letters, base] : bases) {
        if (letters.find(letter) != std::u32string_view::npos) {
            return base;
        }
    }
    return letter;
}

struct Scored {
    const std::string* key;
    float cost;
    float score;
};

} // namespace

Pack::Pack(enc::Alphabet alphabet, channel::Channel channel, MappedAutomaton forms,
           std::optional<MappedAutomaton> freq)
    : alphabet(std::move(alphabet)), channel(std::move(channel)), forms(std::move(forms)),
      freq(std::move(freq)) {
    for (std::size_t i = 0; i < this->alphabet.size(); ++i) {
        auto code = static_cast<std::uint8_t>(enc::Alphabet::firstCode + i);
        fold.push_back(this->alphabet.code(baseLetter(this->alphabet.letter(code))).value_or(code));
    }
}

std::expected<Pack, std::string> Pack::open(const std::filesystem::path& folder) {
    auto letters = readText(folder / "alphabet.txt");
    if (!letters) {
        return std::unexpected("нет alphabet.txt: " + letters.error());
    }
    auto alphabet = enc::Alphabet::parse(*letters);
    if (!alphabet) {
        return std::unexpected("алфавит пуст или не влезает в байт");
    }
    auto opened = MappedAutomaton::open((folder / "forms.fst").c_str(), Kind::set);
    if (auto* failure = std::get_if<MappedAutomaton::Failure>(&opened)) {
        bool missing = failure->stage == MappedAutomaton::Stage::open;
        return std::unexpected((missing ? "нет forms.fst: " : "") + failure->text);
    }
    auto rules = readText(folder / "channel.tsv");
    auto channel =
        rules ? channel::Channel::parse(*rules, *alphabet) : channel::Channel::prior(alphabet->size());
    std::optional<MappedAutomaton> freq;
    auto frequencies = MappedAutomaton::open((folder / "freq.fst").c_str(), Kind::map);
    if (auto* mapped = std::get_if<MappedAutomaton>(&frequencies)) {
        freq.emplace(std::move(*mapped));
    }
    return Pack(std::move(*alphabet), std::move(channel), std::move(std::get<MappedAutomaton>(opened)),
                std::move(freq));
}

std::vector<std::string> Pack::candidates(const std::string& key, unsigned distance,
                                          std::size_t limit) const {
    std::vector<std::string> found;
    LevenshteinStream stream(forms.automaton(), key, distance);
    while (found.size() < limit) {
        auto next = stream.next();
        if (!next) {
            break;
        }
        found.emplace_back(*next);
    }
    return found;
}

bool Pack::inAlphabet(std::string_view key) const {
    return std::all_of(key.begin(), key.end(),
                       [&](char c) { return alphabet.isCode(static_cast<std::uint8_t>(c)); });
}

bool Pack::foldEqual(std::string_view a, std::string_view b) const {
    auto folded = [&](char c) { return fold[static_cast<unsigned char>(c) - enc::Alphabet::firstCode]; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return folded(x) == folded(y); });
}

float Pack::logFrequency(std::string_view key) const {
    auto value = freq ? freq->automaton().get(key) : std::nullopt;
    return value ? -static_cast<float>(*value) / 1000.0f : freqFloor;
}

Judgement Pack::judge(std::string_view word, const JudgeLimits& limits) const {
    auto key = alphabet.encode(word);
    if (!key) {
        return Keep{"чужой алфавит"};
    }
    if (ownWords.contains(*key)) {
        return Keep{"своё слово пользователя"};
    }
    if (forms.automaton().contains(*key)) {
        return Keep{"слово известно языку"};
    }
    if (key->size() < limits.minLen) {
        return Keep{"слово слишком короткое"};
    }
    auto found = candidates(*key, 1, 64);
    if (found.empty() && key->size() >= limits.farMinLen) {
        found = candidates(*key, 2, 128);
    }
    if (found.empty()) {
        return Keep{"похожих слов нет"};
    }
    std::vector<const std::string*> variants;
    for (const auto& c : found) {
        if (c.size() == key->size() && c != *key && inAlphabet(c) && foldEqual(c, *key)) {
            variants.push_back(&c);
        }
    }
    if (variants.size() == 1 && !ownWords.contains(*variants[0])) {
        return Fix{alphabet.decode(*variants[0]), infinity, 0.0f, false};
    }
    return score(*key, found, limits);
}

Judgement Pack::score(const std::string& key, const std::vector<std::string>& found,
                      const JudgeLimits& limits) const {
    std::vector<Scored> scored;
    for (const auto& c : found) {
        if (ownWords.contains(c) || !inAlphabet(c)) {
            continue;
        }
        std::size_t shorter = std::min(c.size(), key.size());
        if (shorter >= 4 && c.compare(0, shorter - 1, key, 0, shorter - 1) == 0) {
            continue; // differs only in the ending
        }
        float cost = channel.cost(c, key);
        scored.push_back({&c, cost, logFrequency(c) - cost});
    }
    if (scored.empty()) {
        return Keep{"кандидаты отпали: своя лексика или разница в окончании"};
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    const Scored& best = scored.front();
    if (!(best.cost <= limits.maxCost)) {
        return Keep{"канал слишком дорог"};
    }
    float margin = best.score - (scored.size() > 1 ? scored[1].score : -infinity);
    if (margin < limits.minMargin) {
        return Keep{"два кандидата рядом"};
    }
    return Fix{alphabet.decode(*best.key), margin, best.cost, true};
}

Judgement Pack::judgeCased(std::string_view word, bool sentenceStart, const JudgeLimits& limits) const {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
    auto length = static_cast<std::int32_t>(std::min<std::size_t>(word.size(), INT32_MAX));
    bool firstUpper = false;
    for (std::int32_t i = 0, index = 0; i < length; ++index) {
        UChar32 scalar;
        U8_NEXT(bytes, i, length, scalar);
        bool upper = scalar >= 0 && u_isUUppercase(scalar);
        if (upper && index > 0) {
            return Keep{"аббревиатура"};
        }
        firstUpper = firstUpper || upper;
    }
    if (firstUpper && !sentenceStart) {
        return Keep{"имя собственное"};
    }
    return judge(word, limits);
}

} // namespace marlet::fst::correct
