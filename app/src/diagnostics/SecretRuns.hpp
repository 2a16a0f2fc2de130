#pragma once

#include "platform/foundation/Text.hpp"

#include <string_view>
#include <vector>

namespace marlet {

// What of a text a program made and no key names: a run of pieces joined by ".", "-", "_", "+", "/" (and
// "=" as base64's padding at its end) is one when one of its pieces looks random, as made strings do
// and words written together do not ("MacBookPro18", "iPhone15Pro", "arm64", "Marlet-1.4.2"): letters
// and digits that change from one kind to another (small, capital, digit) at every other character or
// more with few vowels (under three letters in ten), or at three characters in four, in a piece of
// eight or more characters with both cases, or of twelve or more, unless it is words of three letters
// or more written together with one number ("SkyBlue1", "Btn1Down"); or sixteen or more hex digits
// with a letter among them (a digest; digits alone are a number). A
// request's identifier (a UUID) is none, and a run inside a word of other letters is a part of it.
namespace SecretRuns {

std::vector<platform::Utf16Range> madeRuns(std::u16string_view text);

// Whether a run of such pieces looks made.
bool looksRandom(std::u16string_view run);
bool isUuid(std::u16string_view run);

} // namespace SecretRuns
} // namespace marlet
