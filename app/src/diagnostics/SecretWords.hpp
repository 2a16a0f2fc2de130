#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace marlet {

// Whether a key means a secret, by its words: the key is cut into words in every convention a key is
// written in, each word is folded and found by its base form in the secrets' vocabulary of each
// language (SecretVocabulary), and the key is a secret's when
//   - a word, or words run together ("csrftoken", "userpass", "Bestätigungscode") or written apart
//     ("pass word", "mot de passe"), name a secret;
//   - a kind of key qualifies a key ("api key", "clé privée", "закрытый ключ");
//   - a word of signing in qualifies a code ("verification_code", "código de verificación", "验证码");
// unless its last words name a property of it ("token_type", "Passwortlänge") or its first or last word
// a quantity ("max_tokens", "password_min"), or its words run together make an ordinary word ("compass",
// "spin").
namespace SecretWords {

// What the secret a key names is, which decides how its value reads (SecretValues).
enum class Kind : std::uint8_t {
    made,     // a program makes it: a token, a session, a signature; a value of words is no such thing
    signIn,   // a person types it to sign in: a password, a PIN-Code, a one-time code; words may be one
    phrase,   // a person types it as a phrase of words: a passphrase, whose value runs over its blanks
    everyday, // a person types it to sign in, named by an everyday word ("pass", "pin"): a phrase of
              // words after it is a sentence about the thing
};

struct Meaning {
    bool secret = false;
    // The word that names the secret names many of it ("tokens"): a whole number after it counts them.
    bool many = false;
    // The key names a property or a quantity of a secret ("token_type", "max_tokens"): words before
    // it in a sentence do not make it a secret's.
    bool ofASecret = false;
    Kind kind = Kind::made;
};

Meaning ofKey(std::u16string_view key);

// Where the run of what a key is written of (letters, digits, marks, "_", "-" and ".") that ends
// `before` starts; `before.size()` when none ends it.
std::size_t keyRunStart(std::u16string_view before);

// The key whose words mean a secret that ends where `before` ends: the run of key units there, or
// words one blank or one line break apart before it ("mot de passe", "Session ID", a key a line wrap
// cut). Words further back than the one right before the run count only with the run, so running
// text before a sign ("Whole-file pass not asked") is no key. Where no sign follows
// (`After::blank`), words before the run count only when the run is a word of secrets ("secret
// key", not "-pwd hunter"). A word after "=" or ":" is a value, no part of it.
enum class After { sign, blank };
struct Key {
    std::size_t start;
    Meaning meaning;
};
std::optional<Key> keyEndingAt(std::u16string_view before, After after);

// A word of a sentence (`words` folded, as ICU cuts them) as a one-time code's phrase reads it: the
// word for a code, and whether a word of signing in or one that names what a person types to sign in
// qualifies it there ("verification code", "PIN code"); a word that names alone one such secret
// ("pin", "password"; not "passwords", not "token"); a word that stands between a code and its value
// ("is", "lautet"); or one that may stand in the code's phrase besides (a word of signing in, a link).
struct SentenceWord {
    bool code = false;
    bool qualifiedCode = false;
    bool oneSignInSecret = false;
    bool copula = false;
    bool inPhrase = false;
};
SentenceWord inSentence(std::span<const std::u16string> words, std::size_t at);

} // namespace SecretWords
} // namespace marlet
