#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Whether a key means a secret, by its words: the key is cut into words in every convention a key is
// written in, each word is folded and found by its base form in the secrets' vocabulary of each
// language (SecretVocabulary), and the key is a secret's when
//   - a word, or words run together ("csrftoken", "userpass", "Bestätigungscode") or written apart
//     ("pass word", "mot de passe"), name a secret;
//   - a kind of key qualifies a key ("api key", "clé privée", "закрытый ключ");
//   - a word of signing in qualifies a code ("verification_code", "código de verificación", "验证码");
// unless its last words name a property of it ("token_type", "Passwortlänge") or its first word a
// quantity ("max_tokens"), or its words run together make an ordinary word ("compass", "spin").
namespace SecretWords {

// The key's words, folded: cut at every sign and blank, where a small letter meets a capital
// ("accessToken"), before the last capital of a run followed by a small letter ("APIKey"), where
// letters meet digits ("oauth2Token", though digits that begin a word stay with it: "2fa"), and where
// ICU's word breaks cut text written without spaces ("用户密码").
std::vector<std::u16string> words(std::u16string_view key);

struct Meaning {
    bool secret = false;
    // The word that names the secret names many of it ("tokens"): a whole number after it counts them.
    bool many = false;
    // The key names a property or a quantity of a secret ("token_type", "max_tokens"): words before
    // it in a sentence do not make it a secret's.
    bool ofASecret = false;
    // The secret is what a person types to sign in: a password, a passphrase, a PIN, a one-time code.
    bool signIn = false;
};

Meaning ofKey(std::u16string_view key);
// The most words a key written apart has: its head, a link and the vocabulary's longest entry
// ("código de un solo uso").
std::size_t mostKeyWords();
// Whether the key's last word is, or is a part of, a word that names a secret, a key, a code or what
// qualifies them: "key" of "secret key", "passe" of "mot de passe", not "hunter" of "pwd hunter".
bool endsInASecretsWord(std::u16string_view key);
Meaning ofWords(std::span<const std::u16string> words);

// What a key is written of: letters, digits, marks, "_", "-" and ".".
bool isKeyUnit(char16_t unit);
// The key whose words mean a secret that ends where `before` ends: the run of key units there, or
// words one blank apart before it ("mot de passe", "Session ID"). Words further back than the one
// right before the run count only with the run, so running text before a sign ("Whole-file pass not
// asked") is no key; `inText` (no sign follows) takes words before the run only when the run is a
// word of secrets ("secret key", not "-pwd hunter"). A word after "=" or ":" is a value, no part of it.
struct Key {
    std::size_t start;
    Meaning meaning;
};
std::optional<Key> keyEndingAt(std::u16string_view before, bool inText);
// Whether a value after a key that names many (`Meaning::many`) counts them: a whole number without
// the leading zero a code may have ("048213").
bool isCount(std::u16string_view value);

// In a sentence (`at` one of its words): whether words[at] is the word for a code, and whether a word
// of sign-in or of a secret qualifies it there ("verification code", "PIN code"); whether a word
// names one secret by itself ("pin", "otp", "password"; not "tokens"); and whether a word stands
// between a code and its value ("is", "lautet").
// `Secrets::signIn` counts only the words of what a person types to sign in ("pin", not "token").
enum class Secrets { any, signIn };
bool isCodeWord(std::span<const std::u16string> words, std::size_t at);
bool isQualifiedCode(std::span<const std::u16string> words, std::size_t at, Secrets of);
bool namesOneSecret(std::u16string_view foldedWord, Secrets of);
bool isCopula(std::u16string_view foldedWord);

} // namespace SecretWords
} // namespace marlet
