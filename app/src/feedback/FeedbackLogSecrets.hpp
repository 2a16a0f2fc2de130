#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The secrets of the report's log lines, each replaced by "<token>". A secret is a value whose key means
// one by its words, in any language of the secrets' vocabulary and however the key is spelled
// (SecretWords). Such a key's value goes in every form a line carries it in: after "=",
// ":", "=>" or ":=" (fullwidth too) with or without blanks, quoted or bare, as JSON, as an XML element,
// as a command's option ("--password x", "-px"), after a tab, or after a blank where it looks made or
// stands in brackets ("pin 4821", "token (sk-abc)"), inside text escaped with backslashes, percent
// signs or HTML entities, and on the next line when the key ends its own. A value runs to the end of
// what its key governs: a quoted string, a bracket, and the rest of a line that the key begins with
// ": " (a passphrase of words). An Authorization header loses all after its name, a cookie header
// every value, the credential after an HTTP scheme ("Bearer sk-…") goes in running text too, and so
// does a one-time code (OneTimeCodes). A whole number after a key that names many
// ("tokens: 12") is their count and stays. Where a value's end is in doubt, more goes.
//
// Lines oldest first: a value may come on the line after its key, so one scrub serves one pass.
class FeedbackLogSecrets {
public:
    static constexpr std::u16string_view placeholder = u"<token>";

    // Whether a key, spelled as a line spells it, means a secret (SecretWords::ofKey).
    static bool isSecretKey(std::u16string_view key);

    std::u16string scrub(const std::u16string& line);

private:
    bool valueOnNextLine_ = false; // the last line ended with a secret's key
};

} // namespace marlet
