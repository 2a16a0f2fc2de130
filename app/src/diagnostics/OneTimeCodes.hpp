#pragma once

#include "platform/foundation/Text.hpp"

#include <string_view>
#include <vector>

namespace marlet {

// One-time codes in running text: a number of four to eight digits (or two groups of three, after
// up to three capitals and a hyphen: "G-482913") that
// stands with the word for a code, with nothing between them but the words that join a code and its
// value ("is", "lautet", "your") and the words of signing in, where
//   - a word that names one secret takes the place of the code when a joining word stands between
//     ("Your PIN is 4821", "4821 is your new PIN"; not "mode=pin 4821");
//   - the number follows the code, and a word of signing in or one that names a secret qualifies the
//     code ("verification code 482913", "код подтверждения: 4829", "PIN-Code lautet 4821") or the code
//     begins its phrase ("the code 482913 was sent",
//     "Your code is 482913");
//   - or the number comes first and a word of signing in qualifies the code ("482913 is your
//     verification code").
// A code another word qualifies ("exit code", "error code", "key code") is none of these, nor is a
// number that is negative or a part of a date, a time or a version. Words in any language of the
// secrets' vocabulary, text without spaces cut by ICU's word breaks. Only a word of what a person types
// to sign in takes the place of the code ("Your PIN is 4821", not "the session is 1200"), and a number
// a unit or a currency follows measures something (SecretValues).
namespace OneTimeCodes {

std::vector<platform::Utf16Range> find(std::u16string_view text);

} // namespace OneTimeCodes
} // namespace marlet
