#include "diagnostics/SecretWords.hpp"

#include "diagnostics/SecretUnits.hpp"
#include "diagnostics/SecretVocabulary.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <optional>

namespace marlet::SecretWords {
namespace {

using platform::Text;
using Vocabulary = SecretVocabulary;
using Role = Vocabulary::Role;
using Words = std::span<const std::u16string>;

const Vocabulary& vocabulary() {
    return Vocabulary::shared();
}

// Whether a meaning of `found` serves where `wanted` is asked: a secret one signs in with is a secret,
// and a phrase one signs in with is both.
bool is(Role found, Role wanted) {
    const bool signInSecret = found == Role::signInSecret || found == Role::phrase;
    return found == wanted || (wanted == Role::secret && signInSecret) ||
           (wanted == Role::signInSecret && signInSecret);
}

// A word is cut again where ICU's word breaks cut it: text written without spaces ("用户密码").
void addFolded(std::vector<std::u16string>& words, std::u16string_view word) {
    if (std::ranges::none_of(word, SecretUnits::isUnspaced)) {
        words.push_back(Vocabulary::folded(word));
        return;
    }
    const auto boundaries = Text::wordBoundaries(word);
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        words.push_back(
            Vocabulary::folded(word.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1])));
    }
}

// The meaning of one word as a single-word entry of `role`.
std::optional<Vocabulary::Meaning> single(std::u16string_view word, Role role) {
    for (const auto& meaning : vocabulary().meanings(word)) {
        if (is(meaning.role, role) && meaning.length == 1) {
            return meaning;
        }
    }
    return std::nullopt;
}

// The entry of `role` (of a language `accepts` takes, when given) whose words are words[from, from +
// length), of any length, by the meaning of its first word; none when none starts there.
std::optional<Vocabulary::Meaning> entryMeaningAt(Words words, std::size_t from, Role role,
                                                  bool (*accepts)(std::uint8_t language) = nullptr) {
    if (from >= words.size()) {
        return std::nullopt;
    }
    for (const auto& first : vocabulary().meanings(words[from])) {
        if (!is(first.role, role) || first.position != 0 || from + first.length > words.size() ||
            (accepts && !accepts(first.language))) {
            continue;
        }
        bool whole = true;
        for (std::size_t k = 1; k < first.length && whole; ++k) {
            const auto next = vocabulary().meanings(words[from + k]);
            whole = std::ranges::any_of(next, [&](const Vocabulary::Meaning& m) {
                return m.entry == first.entry && m.position == k;
            });
        }
        if (whole) {
            return first;
        }
    }
    return std::nullopt;
}

// The length of such an entry; 0 when none starts there.
std::size_t entryAt(Words words, std::size_t from, Role role,
                    bool (*accepts)(std::uint8_t language) = nullptr) {
    const auto entry = entryMeaningAt(words, from, role, accepts);
    return entry ? entry->length : 0;
}

// Whether an entry of `role` ends just before `end` (its last word is words[end - 1]): one of the
// vocabulary's lengths at the most, so a word late in a long text costs what an early one does.
bool entryEndsAt(Words words, std::size_t end, Role role) {
    for (std::size_t length = 1; length <= std::min(end, vocabulary().longestEntry()); ++length) {
        if (entryAt(words, end - length, role) == length) {
            return true;
        }
    }
    return false;
}

// A qualifier of `role` right before words[head]; or after it, right after or one linking word after,
// where the head's language or the qualifier's puts qualifiers after.
bool qualified(Words words, std::size_t head, Role role, std::uint8_t language) {
    const auto linkAt = [&](std::size_t at) { return entryAt(words, at, Role::link) == 1; };
    if (entryEndsAt(words, head, role)) {
        return true;
    }
    const auto putsAfter = [](std::uint8_t of) { return vocabulary().qualifiesAfter(of); };
    for (const std::size_t at : {head + 1, head + 2}) {
        if ((at == head + 1 || linkAt(head + 1)) &&
            entryAt(words, at, role, vocabulary().qualifiesAfter(language) ? nullptr : +putsAfter) > 0) {
            return true;
        }
    }
    return false;
}

bool isOrdinary(std::u16string_view word) {
    return single(word, Role::ordinary).has_value();
}

bool isLetters(std::u16string_view text) {
    return std::ranges::all_of(Text::codePoints(text), [](char32_t c) { return Text::isLetter(c); });
}

// A code after a word of sign-in or a key after a kind of key, run together: "verificatiecode",
// "bestatigungscode" (the "s" that joins them is an ending of the first), "验证码", "apikey".
std::optional<Vocabulary::Meaning> qualifiedCompound(std::u16string_view word) {
    const std::size_t longest = vocabulary().longestForm();
    if (word.size() > 2 * longest) {
        return std::nullopt;
    }
    for (std::size_t split = word.size() > longest ? word.size() - longest : 1; split < word.size();
         ++split) {
        const std::u16string_view prefix = word.substr(0, split);
        for (const auto& meaning : vocabulary().meanings(word.substr(split))) {
            const bool code = meaning.role == Role::code && single(prefix, Role::signIn);
            const bool key = meaning.role == Role::key && single(prefix, Role::keyKind);
            if (meaning.length == 1 && (code || key)) {
                return meaning;
            }
        }
    }
    return std::nullopt;
}

// A word run together of words that ends in a secret: long ones after anything ("csrftoken"), short
// ones after a word of two letters or more ("userpass"), a qualified code or key after anything
// ("awssecretaccesskey", "bestatigungscode").
std::optional<Vocabulary::Meaning> compound(std::u16string_view word) {
    if (isOrdinary(word)) {
        return std::nullopt;
    }
    // No tail longer than two words of the vocabulary is a secret's or a qualified code's: a long word
    // costs no more than a short one.
    const std::size_t longest = 2 * vocabulary().longestForm();
    for (std::size_t split = word.size() > longest ? word.size() - longest : 0; split < word.size();
         ++split) {
        const std::u16string_view prefix = word.substr(0, split);
        const std::u16string_view tail = word.substr(split);
        for (const auto& meaning : vocabulary().meanings(tail)) {
            const bool secret =
                is(meaning.role, Role::secret) && meaning.length == 1 && split > 0 &&
                (vocabulary().isLong(meaning) || (Text::codePoints(prefix).size() >= 2 && isLetters(prefix)));
            if (secret) {
                return meaning;
            }
        }
        if (const auto qualified = qualifiedCompound(tail)) {
            return qualified;
        }
    }
    return std::nullopt;
}

// What words[at] names alone: a secret by itself or run together.
std::optional<Vocabulary::Meaning> secretWord(std::u16string_view word) {
    if (const auto meaning = single(word, Role::secret)) {
        return meaning;
    }
    return compound(word);
}

bool endsWithProperty(Words words) {
    for (std::size_t from = 1; from < words.size(); ++from) {
        if (entryAt(words, from, Role::property) == words.size() - from) {
            return true;
        }
    }
    return false;
}

// How the value of the secret that `meaning` names reads; `word` is the key's word it was found in,
// when it was found in one word.
Kind kindOf(const Vocabulary::Meaning& meaning, std::optional<std::u16string_view> word) {
    switch (meaning.role) {
    case Role::phrase:
        return Kind::phrase;
    case Role::signInSecret:
        return word && single(*word, Role::everyday) ? Kind::everyday : Kind::signIn;
    case Role::code:
        return Kind::signIn;
    default:
        return Kind::made;
    }
}

// The key's words, folded: cut at every sign and blank, where a small letter meets a capital
// ("accessToken"), before the last capital of a run followed by a small letter ("APIKey"), where
// letters meet digits ("oauth2Token", though digits that begin a word stay with it: "2fa"), and where
// ICU's word breaks cut text written without spaces ("用户密码").
std::vector<std::u16string> cutWords(std::u16string_view key) {
    enum class Case { none, lower, upper, digit };
    std::vector<std::u16string> found;
    std::u16string word;
    Case last = Case::none;
    bool digitsLead = false; // the word began with digits, after a sign or at the key's start
    const auto flush = [&] {
        if (!word.empty()) {
            addFolded(found, word);
            word.clear();
        }
    };
    for (char32_t c : Text::codePoints(key)) {
        const std::u16string units = Text::toUtf16(Text::fromCodePoint(c));
        if (Text::generalCategory(c) == platform::GeneralCategory::mark && !word.empty()) {
            word += units;
            continue;
        }
        const Case kind = Text::isDecimalDigit(c) ? Case::digit
                          : !Text::isLetter(c)    ? Case::none
                          : Text::isUppercase(c)  ? Case::upper
                                                  : Case::lower;
        if (kind == Case::none) {
            flush();
            last = kind;
            continue;
        }
        if (last != Case::none && (kind == Case::digit) != (last == Case::digit)) {
            if (!(last == Case::digit && digitsLead)) {
                flush();
            }
        } else if (last == Case::lower && kind == Case::upper) {
            flush();
        } else if (last == Case::upper && kind == Case::lower) {
            const char16_t capital = word.back();
            word.pop_back();
            flush();
            word += capital;
        }
        if (word.empty()) {
            digitsLead = kind == Case::digit && last == Case::none;
        }
        word += units;
        last = kind;
    }
    flush();
    return found;
}

// A key's words, and what they mean once asked, kept for the keys read again, a few thousand at the
// most, per thread: cutting takes ICU's word breaks and folding, and the meaning many looks up.
struct KnownKey {
    std::vector<std::u16string> words;
    std::optional<Meaning> meaning;
};
KnownKey& known(std::u16string_view key) {
    constexpr std::size_t keptKeys = 4096;
    thread_local Vocabulary::WordMap<KnownKey> keys;
    if (const auto found = keys.find(key); found != keys.end()) {
        return found->second;
    }
    if (keys.size() >= keptKeys) {
        keys.clear();
    }
    return keys.emplace(key, KnownKey{cutWords(key), std::nullopt}).first->second;
}

const std::vector<std::u16string>& words(std::u16string_view key) {
    return known(key).words;
}

// The most words a key written apart has: its head, a link and the vocabulary's longest entry
// ("código de un solo uso").
std::size_t mostKeyWords() {
    return 2 + vocabulary().longestEntry();
}

// What a word of a sentence is by itself, kept as a key's words are: a sentence's words are looked
// at again for every number near them.
struct WordFacts {
    bool code = false;
    std::optional<Vocabulary::Meaning> singleCode;
    std::optional<Vocabulary::Meaning> secret; // what it names alone (`secretWord`)
    bool oneSignInSecret = false;
    bool copula = false;
    bool inPhrase = false;
};
const WordFacts& factsOf(std::u16string_view word);

// The words of a key written apart: cutting splits at every blank, so they are its runs' words one
// after another, each run's kept as a key's are.
std::vector<std::u16string> wordsOf(std::u16string_view text) {
    std::vector<std::u16string> found;
    const auto isGap = [](char16_t unit) { return SecretUnits::isSpace(unit); };
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && isGap(text[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < text.size() && !isGap(text[end])) {
            ++end;
        }
        if (end > at) {
            const auto& run = words(text.substr(at, end - at));
            found.insert(found.end(), run.begin(), run.end());
        }
        at = end;
    }
    return found;
}

// Whether a key's words hold one that names a secret, a key or a code, alone or run together: without
// one, no words around it make a secret's key.
bool mayNameASecret(std::u16string_view text) {
    return std::ranges::any_of(wordsOf(text), [](const std::u16string& word) {
        return factsOf(word).secret ||
               std::ranges::any_of(vocabulary().meanings(word), [](const Vocabulary::Meaning& meaning) {
                   return is(meaning.role, Role::secret) || meaning.role == Role::key ||
                          meaning.role == Role::code || meaning.role == Role::everyday;
               });
    });
}

// Whether the key's last word is, or is a part of, a word that names a secret, a key, a code or what
// qualifies them: "key" of "secret key", "passe" of "mot de passe", not "hunter" of "pwd hunter".
bool endsInASecretsWord(std::u16string_view key) {
    const auto found = wordsOf(key);
    if (found.empty()) {
        return false;
    }
    if (compound(found.back()) ||
        (found.size() > 1 && single(found[found.size() - 2] + found.back(), Role::secret))) {
        return true;
    }
    return std::ranges::any_of(vocabulary().meanings(found.back()), [](const Vocabulary::Meaning& meaning) {
        return is(meaning.role, Role::secret) || meaning.role == Role::key || meaning.role == Role::code ||
               meaning.role == Role::signIn || meaning.role == Role::keyKind;
    });
}

Meaning ofWords(Words words) {
    if (words.empty()) {
        return {};
    }
    // A quantity first or last names one of a secret too: "max_tokens", "challengePassword_min".
    if (endsWithProperty(words) ||
        (words.size() > 1 &&
         (entryAt(words, 0, Role::quantity) == 1 || entryAt(words, words.size() - 1, Role::quantity) == 1))) {
        return {.ofASecret = true};
    }
    for (std::size_t at = 0; at < words.size(); ++at) {
        // An entry of words apart before its first word alone: "secret phrase" is a passphrase.
        if (const auto entry = entryMeaningAt(words, at, Role::secret); entry && entry->length > 1) {
            return {true, false, false, kindOf(*entry, std::nullopt)};
        }
        if (const auto meaning = factsOf(words[at]).secret) {
            return {true, meaning->plural, false, kindOf(*meaning, words[at])};
        }
        if (at + 1 < words.size()) {
            if (const auto joined = single(words[at] + words[at + 1], Role::secret)) {
                return {true, joined->plural, false, kindOf(*joined, std::nullopt)};
            }
        }
        for (const auto& meaning : vocabulary().meanings(words[at])) {
            if (meaning.length != 1) {
                continue;
            }
            if ((meaning.role == Role::key && qualified(words, at, Role::keyKind, meaning.language)) ||
                (meaning.role == Role::code && qualified(words, at, Role::signIn, meaning.language))) {
                return {true, meaning.plural, false, kindOf(meaning, std::nullopt)};
            }
        }
    }
    return {};
}

// Where the run of units that `belongs` takes at the end of `text` starts.
std::size_t runStart(std::u16string_view text, bool (*belongs)(char16_t)) {
    return static_cast<std::size_t>(text.rend() - std::find_if_not(text.rbegin(), text.rend(), belongs));
}

bool isLetterOrDigit(char16_t unit) {
    return SecretUnits::isLetterOrDigit(unit);
}

bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

// Where the gap between two words of a key that ends `head` starts: one blank, or one line break with
// the blanks around it, as a wrap leaves them; none for any other gap.
std::optional<std::size_t> gapStart(std::u16string_view head) {
    if (head.ends_with(u' ')) {
        const std::size_t blanks = runStart(head, isBlank);
        if (blanks == head.size() - 1) {
            return blanks;
        }
    }
    std::size_t at = runStart(head, isBlank);
    if (at == 0 || head[at - 1] != u'\n') {
        return std::nullopt;
    }
    --at;
    if (at > 0 && head[at - 1] == u'\r') {
        --at;
    }
    return runStart(head.substr(0, at), isBlank);
}

bool isKeyUnit(char16_t unit) {
    return SecretUnits::isKeyUnit(unit);
}

bool isCode(std::u16string_view word) {
    if (single(word, Role::code)) {
        return true;
    }
    const auto meaning = compound(word);
    return meaning && meaning->role == Role::code;
}

// Where the word before the one that starts at `from` starts, a gap (`gapStart`) between them; none
// where no word stands there or one after "=" or ":", which is a value.
std::optional<std::size_t> wordBefore(std::u16string_view before, std::size_t from) {
    const auto gap = gapStart(before.substr(0, from));
    if (!gap || *gap == 0) {
        return std::nullopt;
    }
    const std::u16string_view head = before.substr(0, *gap);
    const std::size_t word = runStart(head, isLetterOrDigit);
    // A word right after "=" or ":" is a value; so is the line a wrap would have cut, where its last
    // run stands after a sign, blanks between or not ("reserved:\tPASSWORD", "kx = DHE-PSK").
    const bool wrapped = before.substr(*gap, from - *gap).find(u'\n') != std::u16string_view::npos;
    const std::u16string_view preceding =
        head.substr(0, wrapped ? runStart(head.substr(0, keyRunStart(head)), isBlank) : word);
    if (word == head.size() || preceding.ends_with(u'=') || preceding.ends_with(u':')) {
        return std::nullopt;
    }
    return word;
}

// Whether the last words of `text` name a secret whole: its word, or an entry that ends there.
bool namesASecret(std::u16string_view text) {
    const auto found = wordsOf(text);
    return !found.empty() && (secretWord(found.back()) || entryEndsAt(found, found.size(), Role::secret));
}

// Where a key that starts at `from` starts with the words before it that begin the entry it ends:
// "kata" of "kata sandi".
std::size_t entryStart(std::u16string_view before, std::size_t from) {
    const auto key = wordsOf(before.substr(from));
    // Only a key whose first word is a later word of an entry may begin with words before it.
    if (key.empty() ||
        std::ranges::none_of(vocabulary().meanings(key.front()),
                             [](const Vocabulary::Meaning& meaning) { return meaning.position > 0; })) {
        return from;
    }
    const std::size_t keyWords = key.size();
    std::size_t start = from;
    for (std::size_t back = 1; back < vocabulary().longestEntry(); ++back) {
        const auto word = wordBefore(before, start);
        if (!word) {
            break;
        }
        const auto found = wordsOf(before.substr(*word));
        const auto entry = entryMeaningAt(found, 0, Role::secret);
        if (entry && entry->length > found.size() - keyWords) {
            return *word;
        }
        start = *word;
    }
    return from;
}

// A key a line wrap cut at its hyphen, whose run at `start` is its end: "pass-⏎word".
std::optional<Key> hyphenWrapped(std::u16string_view before, std::size_t start) {
    std::size_t at = runStart(before.substr(0, start), isBlank);
    if (at == 0 || before[at - 1] != u'\n') {
        return std::nullopt;
    }
    --at;
    at -= at > 0 && before[at - 1] == u'\r' ? 1 : 0;
    at = runStart(before.substr(0, at), isBlank);
    if (at < 2 || before[at - 1] != u'-') {
        return std::nullopt;
    }
    const std::size_t head = keyRunStart(before.substr(0, at - 1));
    if (head == at - 1) {
        return std::nullopt;
    }
    const auto joined =
        ofKey(std::u16string(before.substr(head, at - 1 - head)) + std::u16string(before.substr(start)));
    return joined.secret ? std::optional(Key{head, joined}) : std::nullopt;
}

const WordFacts& factsOf(std::u16string_view word) {
    constexpr std::size_t keptWords = 4096;
    thread_local Vocabulary::WordMap<WordFacts> known;
    if (const auto found = known.find(word); found != known.end()) {
        return found->second;
    }
    if (known.size() >= keptWords) {
        known.clear();
    }
    WordFacts facts;
    facts.code = isCode(word);
    facts.singleCode = single(word, Role::code);
    facts.secret = secretWord(word);
    facts.oneSignInSecret =
        facts.secret && !facts.secret->plural && is(facts.secret->role, Role::signInSecret);
    facts.copula = single(word, Role::copula).has_value();
    facts.inPhrase = std::ranges::any_of(vocabulary().meanings(word), [](const Vocabulary::Meaning& meaning) {
        return meaning.role == Role::copula || meaning.role == Role::signIn || meaning.role == Role::link;
    });
    return known.emplace(word, std::move(facts)).first->second;
}

} // namespace

Meaning ofKey(std::u16string_view key) {
    // What the words mean is read from the vocabulary alone: no other key is cut meanwhile.
    KnownKey& entry = known(key);
    if (!entry.meaning) {
        entry.meaning = ofWords(entry.words);
    }
    return *entry.meaning;
}

std::size_t keyRunStart(std::u16string_view before) {
    return runStart(before, isKeyUnit);
}

std::optional<Key> keyEndingAt(std::u16string_view before, After after) {
    const std::size_t start = keyRunStart(before);
    if (start == before.size()) {
        return std::nullopt;
    }
    const auto run = ofKey(before.substr(start));
    if (run.secret || run.ofASecret) {
        return run.secret ? std::optional(Key{entryStart(before, start), run}) : std::nullopt;
    }
    if (const auto wrapped = hyphenWrapped(before, start)) {
        return wrapped;
    }
    std::size_t from = start;
    std::optional<std::size_t> runGap;
    // Words none of which the vocabulary knows make no key: they are not looked up as one.
    bool known = mayNameASecret(before.substr(start));
    for (std::size_t words = 1; words < mostKeyWords(); ++words) {
        const auto word = wordBefore(before, from);
        if (!word) {
            return std::nullopt;
        }
        runGap = runGap.value_or(*gapStart(before.substr(0, from)));
        known = known || mayNameASecret(before.substr(*word, from - *word));
        from = *word;
        if (!known) {
            continue;
        }
        const auto key = ofKey(before.substr(from));
        // The words before the run name the secret whole, and the run qualifies it: "mot de passe
        // temporaire".
        const std::u16string_view head = before.substr(from, *runGap - from);
        const bool runNamesIt = after == After::blank
                                    ? endsInASecretsWord(before.substr(from))
                                    : words == 1 || !ofKey(head).secret || namesASecret(head);
        if (key.secret && runNamesIt) {
            return Key{entryStart(before, from), key};
        }
    }
    return std::nullopt;
}

SentenceWord inSentence(Words words, std::size_t at) {
    const WordFacts facts = factsOf(words[at]); // a copy: the word next to it may fill the cache anew
    SentenceWord found;
    found.code = facts.code;
    if (found.code) {
        found.qualifiedCode = !facts.singleCode ||
                              qualified(words, at, Role::signIn, facts.singleCode->language) ||
                              (at > 0 && inSentence(words, at - 1).oneSignInSecret);
    }
    found.oneSignInSecret = facts.oneSignInSecret;
    found.copula = facts.copula;
    found.inPhrase = facts.inPhrase;
    return found;
}

} // namespace marlet::SecretWords
