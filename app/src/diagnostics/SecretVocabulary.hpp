#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marlet {

// The words that say a key holds a secret, one vocabulary per language the app ships a strings table
// for and Chinese, each with the endings its words take, so that a key's words are found by their
// base forms: "passwords" and "Passwörter" are "password" and "Passwort", "κωδικού" is "κωδικός".
// Words are compared folded (`folded`): NFKC with case folding, without marks. Built once per process
// and only read afterwards.
class SecretVocabulary {
public:
    // A map of words that a view of one finds without a copy: words are looked up part by part.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view word) const {
            return std::hash<std::u16string_view>{}(word);
        }
    };
    template <class Value>
    using WordMap = std::unordered_map<std::u16string, Value, WordHash, std::equal_to<>>;

    enum class Role : std::uint8_t {
        signInSecret, // names alone a secret a person types to sign in: "password", "mot de passe", "pin"
        phrase,   // names alone a secret a person types to sign in that is a phrase of words: "passphrase"
        secret,   // names another secret alone: "token", "session"
        key,      // the word for a key, a secret's with a kind of key: "api key"
        keyKind,  // a kind of key that is a secret: "api", "private"
        code,     // the word for a code, a secret's with a word of sign-in: "verification code"
        signIn,   // a word of signing in: "verification", "login"
        property, // a last word that names a property of what the words before it name: "length"
        quantity, // a first word that names a quantity of it: "max"
        link,     // joins a qualifier and what it qualifies: "de", "of"
        copula,   // stands between a code and its value in a sentence: "is", "lautet"
        ordinary, // a word of the language that ends in a short secret word: "compass", "spin"
        everyday, // a word that names a secret and is an everyday word of its language too: "pass", "pin"
        unit,     // what a rule of a secret counts: "characters", "Zeichen", "символов"
    };

    // What one word, as it stands, is in the vocabulary: the `position`-th word of an entry of
    // `length` words, with or without an ending of its language (`plural` when the ending makes many).
    struct Meaning {
        Role role;
        std::uint16_t entry;
        std::uint8_t position;
        std::uint8_t length;
        std::uint8_t language;
        bool plural;
    };

    static const SecretVocabulary& shared();
    static std::u16string folded(std::u16string_view text);

    std::span<const Meaning> meanings(std::u16string_view foldedWord) const;
    // Whether the meaning is of an entry of a single word of `longLetters` letters or more: one that
    // may end a compound after anything ("csrftoken"), where a short one ("pass") needs a word before
    // it ("userpass", not "spass").
    static constexpr std::size_t longLetters = 5;
    bool isLong(const Meaning& meaning) const;
    // The most words an entry has ("un solo uso"): a key of words apart is its head, a link and such
    // an entry at the most.
    std::size_t longestEntry() const { return longestEntry_; }
    // The most UTF-16 units a word of the vocabulary has in any of its forms: no longer word is one.
    std::size_t longestForm() const { return longestForm_; }
    // Whether the language puts what a key or a code is after the word for it ("clé api", "код
    // подтверждения"), as well as before.
    bool qualifiesAfter(std::uint8_t language) const;
    // The codes of the languages, in the order of `Meaning::language`.
    const std::vector<std::string>& languages() const { return languages_; }

private:
    struct Inflection;

    SecretVocabulary();
    void add(Role role, const std::vector<std::u16string>& parts, std::uint8_t language,
             const Inflection& inflection);

    WordMap<std::vector<Meaning>> forms_;
    std::vector<bool> qualifiesAfter_; // by language
    std::vector<std::string> languages_;
    std::vector<bool> longEntries_; // by entry
    std::size_t longestEntry_ = 1;
    std::size_t longestForm_ = 0;
};

} // namespace marlet
