#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace marlet {

// The short shapes the reading of a secret looks for around a key and its value, each read by hand at
// the cost of its own length: the next pair ahead of a value, a key and "=" where a value would start,
// a line that begins an entry of its own, the head of a log line and its area.
namespace SecretShapes {

// A pair's key of up to `words` words one space apart and its sign at the start of `ahead`, blanks
// before: "&page=", ", code_verifier=", ", Session ID: ". A colon needs a blank after it.
bool pairFollows(std::u16string_view ahead, std::size_t words);

// A key and "=" where a bare value would start: the key before had no value ("token= password=…").
// Base64's padding is no such sign ("aDhUcTJMbXo=").
bool keyAndEquals(std::u16string_view ahead);

// Whether what stands before a key on its line is what a log line begins with at the most: the time,
// marks of warning and the area.
bool isLineHead(std::u16string_view before);

// The length of a log line's area as the app writes it with a slash ("account/session"), up to the
// ":" after it, which is no key's sign.
std::optional<std::size_t> slashedAreaLength(std::u16string_view line);

// Where a code written in groups that starts at `at` ends: runs of one to four digits one blank or one
// hyphen apart, the same sign between each, that make four digits or more ("4 8 2 1", "482 913",
// "48-21"); none for one run.
std::optional<std::size_t> codeGroupEnd(std::u16string_view text, std::size_t at);

} // namespace SecretShapes
} // namespace marlet
