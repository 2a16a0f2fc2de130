#pragma once

#include "diagnostics/SecretWords.hpp"
#include "platform/foundation/Text.hpp"

#include <string_view>

namespace marlet {

// How a value after a secret's key reads: as what a person types to sign in or a program makes, or as
// words of the person's language about the thing. A value describes it when a number in it counts
// with its unit ("12 characters", "acht Zeichen", "8 символов", "1200 s": the units what a rule of a
// secret counts, in the secrets' vocabulary, and the time units ICU names in each of its plural forms)
// or prices with its currency ("49 EUR", "€49", "49 euros": ICU's codes, symbols and names); a number
// counts in digits or in the words ICU's spell-out rules give ("one digit"). A run looks made when it
// holds a digit, a sign of a token, or a capital after a small letter, and is no number below four
// digits, no decimal number, its sign before it or not ("-0.1246"), no words a hyphen or a slash joins
// ("e-mail", "log/errors"), no host's or file's name in small letters ("deb.example.org") and no
// algorithm's name ("DSA-SHA1"); a code written in groups ("482 913", "4 8 2 1") is one made run. A
// whole number over a word measures ("464/tcp", "3/day"). Words in every language of the secrets'
// vocabulary.
namespace SecretValues {

bool looksMade(std::u16string_view run);

// Whether the value holds the secret its key names, by the key's kind:
//   - what a person types to sign in, unless the value describes it and holds nothing made, or is a
//     sentence about it (four words or more, two of them words that join: "use the one from the
//     welcome letter");
//   - under an everyday word ("pass", "pin"), unless it describes or is a phrase of words with
//     nothing made: a sentence ("the ball to the wing") is the person's own;
//   - what a program makes, the same, and one word with a capital is a name ("Session: Tuesday"), as
//     an algorithm's is ("SHA3-256"), one of a language a word ("infinity"); a host's name counts as
//     a word.
// A time or a date describes ("14:00-15:30"); under an everyday word's key or a program's, a whole
// number of two digits at the most counts or sets ("pin=4", "pass = 0"). Where a value is both, the
// secret side wins.
bool holdsSecret(std::u16string_view value, SecretWords::Kind kind);

// Whether a number in a text measures something: a unit or a currency follows it, or a currency
// stands right before it ("the session is 1200 s old", "€4821").
bool measures(std::u16string_view text, platform::Utf16Range number);

// Whether a value after a key that names many (`SecretWords::Meaning::many`) counts them: a whole
// number without the leading zero a code may have ("048213"), alone or of three digits at most with
// words after it ("3 of 5 set").
bool isCount(std::u16string_view value);

} // namespace SecretValues
} // namespace marlet
