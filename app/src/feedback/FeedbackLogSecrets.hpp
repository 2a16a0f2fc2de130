#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The secrets of the report's log lines, each replaced by "<token>". A secret is a value whose key means
// one, however the key is spelled: cut into words at changes of letter case, at digits, "_", "-", "."
// and blanks, in any letter case, the key holds a word of the secrets' vocabulary or two adjacent words
// that make one ("api key"). Such a key's value goes in every form a line carries it in: after "=",
// ":", "=>" or ":=" with or without blanks, quoted or bare, as JSON, as an XML element, as a command's
// option, inside text escaped with backslashes, percent signs or HTML entities (escaped JSON,
// URL-encoded bodies, query strings), and on the next line when the key ends its own. An Authorization
// header loses all after its name, a cookie header every value, and the credential after an HTTP
// scheme ("Bearer sk-…") goes in running text too. Where a value's end is in doubt, more goes.
//
// Lines oldest first: a value may come on the line after its key, so one scrub serves one pass.
class FeedbackLogSecrets {
public:
    static constexpr std::u16string_view placeholder = u"<token>";

    // Whether a key, spelled as a line spells it, means a secret. A key whose last word names a property
    // of what the words before it name ("token_type", "passwordLength") means none.
    static bool isSecretKey(std::u16string_view key);

    std::u16string scrub(const std::u16string& line);

private:
    bool valueOnNextLine_ = false; // the last line ended with a secret's key
};

} // namespace marlet
