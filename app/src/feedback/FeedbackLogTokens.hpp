#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What of a log line identifies something a program made and goes as "<token>" in the report: a long
// run of a digest's or an identifier's characters. The secrets among what programs make (runs of
// random pieces, services' keys) are the one reading's (SecretAssignments), which the AI services'
// texts go through too.
namespace FeedbackLogTokens {

// A run of 24 or more token characters identifies when it is hex (a digest) or mixes both letter cases
// with digits ("Users1Anna/Documents/Secret"); request identifiers (UUIDs), words joined in one letter
// case and mixed-case words without digits stay readable.
std::optional<std::string> longRun(const std::string& text);

} // namespace FeedbackLogTokens
} // namespace marlet
