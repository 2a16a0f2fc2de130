#pragma once

#include "diagnostics/SecretWords.hpp"
#include "platform/foundation/Text.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The one reading of the secrets of a text, for everything that sends the person's text or the app's
// log out of the Mac: its clients only choose what goes in their place (ContextHygiene for the AI
// services, FeedbackLogSecrets for the feedback report). A secret is
//   - a value whose key means one by its words (SecretWords) and that holds it by its own shape and
//     words (SecretValues), in every form a text carries a key and a value in (SecretForms: the table
//     of where a value ends), inside text escaped with backslashes, percent signs or HTML entities too
//     (SecretTextView); a value that reads as a reference in a program (SecretReferences) is none;
//   - a credential after an HTTP scheme, a header's, the password of a URL or of a command's user, a
//     private key's block, a one-time code in running text (OneTimeCodes);
//   - what a program made without a key: the published shapes of services' keys, a card number, a
//     run of pieces that look random (PublishedSecrets, SecretRuns).
// Each value goes whole: the reading never ends one inside its run. The main thread never reads: the
// process stops there.
//
// One reading serves one text, or a log's lines oldest first: a value, an object, a key's block may go
// on into the next text read.
class SecretAssignments {
public:
    struct Assignment {
        // The key with its quotes, its sign and the value with its quotes; where no key names the value
        // (a code in a sentence, a credential after a scheme), the value.
        platform::Utf16Range whole;
        platform::Utf16Range value;
    };

    // In text order of the forms that found them; two may overlap.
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
        // A secret's key whose value is still to come.
        struct Key {
            SecretWords::Meaning meaning;
            std::u16string name;
        };
        // A YAML block a secret's key began: the lines below indented deeper than the key's line.
        struct Block {
            Key key;
            std::size_t indent = 0;
        };
        // An object a secret's key began: the closer of its first bracket, and how many of that kind
        // are still open, its own among them.
        struct Object {
            char16_t closer = 0;
            std::size_t depth = 0;
        };
        std::optional<Key> value;  // it ended with a secret's key and its sign
        std::optional<Key> joined; // it ended with a secret's key and a word that joins it to its value
        std::optional<Block> block;
        std::optional<Object> object;
        bool privateKey = false; // it ended inside a private key's block
        std::u16string lastLine; // its last line, where an address may stand before a key
    };

private:
    Open open_;
};

} // namespace marlet
