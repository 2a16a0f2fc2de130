/*
 * Decides which part of a text is sent for correction and which part stays as the untouched head.
 * A person's own selection is judged by length alone, while a paragraph is first compared with
 * what the last polish left there. Texts above the cap go through the sentence splitter, which
 * works on graphemes so that no composed character is cut. The remembered output and paragraph
 * identity are public state: the code here clears the output or replaces the identity, but a new
 * output has to be stored by the caller.
 */
#include "polish/PolishScope.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"

#include <vector>

namespace marlet {
namespace {

using platform::Text;

bool isSentenceTerminator(std::string_view character) {
    return character == "." || character == "!" || character == "?" || character == "…";
}

bool isSentenceCloser(std::string_view character) {
    return character == "\"" || character == "»" || character == ")" || character == "'" || character == "”" ||
           character == "“";
}

// A carriage return and line feed pair is one character and so not one of these.
bool isSentenceGap(std::string_view character) {
    return character == " " || character == "\t" || character == "\n" || character == "\r";
}

// With `at` 0 the whole text lands in `text`, and with `at` at or past the end it all lands in
// `head`.
PolishScope::Split splitAt(const std::vector<std::string>& characters, std::size_t at) {
    PolishScope::Split split;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        (i < at ? split.head : split.text) += characters[i];
    }
    return split;
}

} // namespace

PolishScope::Split PolishScope::splitLastSentence(std::string_view text) {
    const std::vector<std::string> characters = Text::graphemes(text);
    std::size_t candidate = 0;
    for (std::size_t i = 0; i < characters.size();) {
        if (!isSentenceTerminator(characters[i])) {
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        while (next < characters.size() &&
               (isSentenceTerminator(characters[next]) || isSentenceCloser(characters[next]))) {
            ++next;
        }
        while (next < characters.size() && isSentenceGap(characters[next])) {
            ++next;
        }
        // An end with nothing behind it is not a split point, so a finished last sentence is still
        // sent whole. In "Hi. Yo? " the first end moves the candidate to 4, the second reaches 8,
        // the size, and is ignored: head "Hi. ", text "Yo? ".
        if (next < characters.size()) {
            candidate = next;
        }
        i = next;
    }
    return splitAt(characters, candidate);
}

PolishScope::Split PolishScope::scope(const std::string& target, bool ownSelection,
                                      const std::optional<PolishParagraphIdentity>& paragraph) {
    const std::size_t count = Text::graphemes(target).size();
    if (ownSelection) {
        // With the identity gone, a later paragraph that has one compares as different, and the
        // remembered output is dropped.
        lastPolishParagraphID.reset();
        if (count <= cap) {
            return {"", target};
        }
        Log::write("polish: selection " + std::to_string(count) + " chars — above the cap " + std::to_string(cap) +
                   ", correcting the last sentence");
        return splitLastSentence(target);
    }
    // Two absent identities compare equal, so the output is kept between calls that both lack one.
    if (paragraph != lastPolishParagraphID) {
        lastPolishOutput.clear();
        lastPolishParagraphID = paragraph;
    }
    // Only an unchanged beginning counts as already polished. With "One." remembered and "One.
    // Two" in the field, the head is "One." and the text " Two", leading space included; an edit
    // inside "One." makes the test fail and the paragraph is handled afresh.
    if (!lastPolishOutput.empty() && target.starts_with(lastPolishOutput)) {
        const std::vector<std::string> characters = Text::graphemes(target);
        const std::size_t kept = Text::graphemes(lastPolishOutput).size();
        const Split split = splitAt(characters, kept);
        if (!Text::trimmed(std::string_view(split.text)).empty()) {
            return {lastPolishOutput, split.text};
        }
        // Nothing but white space was added, so the empty `text` tells the caller there is nothing
        // to send.
        return {target, ""};
    }
    if (count <= cap) {
        return {"", target};
    }
    Log::write("polish: paragraph " + std::to_string(count) + " chars exceeds " + std::to_string(cap) +
               "; polishing the last sentence");
    return splitLastSentence(target);
}

} // namespace marlet
