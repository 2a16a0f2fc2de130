#pragma once

#include "platform/foundation/Text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Where the secrets of a text stand, for everything that sends the person's text or the app's log out
// of the Mac: its clients only choose what goes in their place. A secret is a value whose key means one
// by its words, in any language of the secrets' vocabulary and however the key is spelled
// (SecretWords), and holds it by the value's own shape and words (SecretValues). Such a key's value
// goes in every form a text carries it in: after "=", ":", "=>" or ":=" (fullwidth too) with or without
// blanks, quoted or bare, the key quoted too, as JSON, as an XML element, as a command's option
// ("--password x", "-px"), after a tab, or after a blank where it looks made or stands in brackets
// ("pin 4821", "token (sk-abc)"), inside text escaped with backslashes, percent signs or HTML entities
// (SecretTextView), on the next line when the key ends its own, and with a key a line wrap cut. A value
// runs to the end of what its key governs: a quoted string, a bracket or an object whole (every member
// under the secret's word), the rest of the line after a key's ": " (after "=" too where the key begins
// its line, and after any sign of a passphrase's key), up to the next pair or the bracket the key stands
// in; a code in groups ("482 913", "4 8 2 1") is one. An Authorization header loses all after its name,
// a cookie header every value, the credential after an HTTP scheme ("Bearer sk-…") goes in running text
// too, and so do a one-time code (OneTimeCodes), the password of a URL and the body of a private key's
// block. A whole number after a key that names many ("tokens: 12") counts them, a value that only says
// whether a secret is there ("none") says nothing of it, and a postal code with an address's parts
// before or after it ("Bengaluru, Karnataka, PIN: 560001", "PIN: 110001, New Delhi, Delhi") is no
// sign-in's.
//
// One reading serves one text, or a log's lines oldest first: a value, an object or a key's block may
// go on into the next text read.
class SecretAssignments {
public:
    struct Assignment {
        // The key with its quotes, its sign and the value with its quotes; where no key names the value
        // (a code in a sentence, a credential after a scheme), the value.
        platform::Utf16Range whole;
        platform::Utf16Range value;
    };

    // In text order; two may overlap.
    std::vector<Assignment> read(std::u16string_view text);

    // The text with each range replaced by `replacement`, ranges that overlap or touch replaced as one;
    // and the texts replaced, in text order.
    struct Replaced {
        std::u16string text;
        std::vector<std::u16string> taken;
    };
    static Replaced replaced(std::u16string_view text, std::vector<platform::Utf16Range> ranges,
                             std::u16string_view replacement);

    // What a text leaves open for the next one read.
    struct Open {
        bool value = false;      // it ended with a secret's key and its sign
        std::size_t object = 0;  // the brackets still open of a value a secret's key began
        bool privateKey = false; // it ended inside a private key's block
        std::u16string lastLine; // its last line, where an address may stand before a key
    };

private:
    Open open_;
};

} // namespace marlet
