/*
 * Takes personal and secret content out of log lines by a fixed chain of replacements, each
 * working on the text the one before left. scrub runs the chain in UTF-16: the person's words,
 * secrets, places, addresses, names, apps, then long tokens and quotes. Found secrets travel
 * through it as a one-character mark and become a readable placeholder near the end. prepareNames
 * turns the context into the lists that the place and name steps read, so it has to run before the
 * first line is scrubbed.
 */
#include "feedback/FeedbackLogSanitizer.hpp"

#include "feedback/FeedbackLogSanitizerPatterns.hpp"
#include "feedback/FeedbackLogTokens.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Regex;
using platform::RegexOptions;
using platform::Text;
using Patterns = FeedbackLogSanitizerPatterns;

std::u16string u16(std::string_view text) {
    return Text::toUtf16(text);
}

std::u16string replaceOccurrences(std::u16string text, std::u16string_view literal,
                                  std::u16string_view replacement) {
    // An empty literal is found at every position, so with a non-empty replacement the loop would
    // never end.
    if (literal.empty()) {
        return text;
    }
    // The search goes on behind the inserted text, so a replacement that contains the literal is
    // not replaced again.
    for (std::size_t at = text.find(literal); at != std::u16string::npos;
         at = text.find(literal, at + replacement.size())) {
        text.replace(at, literal.size(), replacement);
    }
    return text;
}

std::u16string replaceIgnoringCase(const std::u16string& text, std::string_view literal,
                                   std::string_view replacement) {
    // Both sides are escaped: a "." in a name matches only a dot, and a "$" in the replacement is
    // not read as a group. If the pattern cannot be compiled, the text comes back unchanged.
    auto pattern = Regex::compile(Regex::escapedPattern(literal), RegexOptions::caseInsensitive);
    if (!pattern) {
        return text;
    }
    auto replaced =
        pattern->replacingAll(std::u16string_view(text), u16(Regex::escapedTemplate(replacement)));
    return replaced ? *replaced : text;
}

std::u16string replaceAll(const Regex& pattern, const std::u16string& text, std::string_view placeholder) {
    auto replaced = pattern.replacingAll(std::u16string_view(text), u16(Regex::escapedTemplate(placeholder)));
    return replaced ? *replaced : text;
}

std::u16string replaceAll(const Patterns::Marked& marked, const std::u16string& text,
                          std::string_view placeholder) {
    // mayMatch spares the cost of running the pattern. It must say yes for every text the pattern
    // could match, since a no leaves the text as it is.
    return marked.mayMatch(text) ? replaceAll(marked.pattern, text, placeholder) : text;
}

std::u16string replaceWholeWord(const std::u16string& text, std::string_view word,
                                std::string_view replacement) {
    // The word may not touch a letter, digit or underscore: "sam" is replaced in "Sam-2" but not
    // in "Samuel" or "sam_1". Unlike a plain word boundary, this also works for a name that begins
    // or ends with a symbol.
    auto pattern =
        Regex::compile("(?<![\\p{L}\\p{N}_])" + Regex::escapedPattern(word) + "(?![\\p{L}\\p{N}_])",
                       RegexOptions::caseInsensitive);
    return pattern ? replaceAll(*pattern, text, replacement) : text;
}

std::size_t characters(std::string_view text) {
    return Patterns::charactersIn(text);
}

// Longest first by character count; equal lengths keep their order.
std::vector<std::string> longestFirst(std::vector<std::string> names) {
    // Longer names have to go first: with "Plan" before "Plan B", the text "Plan B" would become
    // "<meeting> B" and the longer name would no longer be found.
    std::ranges::stable_sort(names, std::greater{}, characters);
    return names;
}

// Every control character, separator of lines or paragraphs and direction control but the tab goes.
std::u16string removingControlCharacters(const std::u16string& text) {
    return replaceAll(Patterns::get().controlCharacters, text, "");
}

} // namespace

std::u16string FeedbackLogSanitizer::replaceMatches(const Regex& pattern, const std::u16string& text,
                                                    std::size_t group, const Transform& transform) {
    std::vector<platform::Utf16Range> ranges;
    for (const auto& match : pattern.matches(std::u16string_view(text))) {
        // Range 0 is the whole match. When group 1 is asked of a pattern without groups, min(1, 0)
        // falls back to the whole match instead of reading past the end.
        ranges.push_back(match.range(std::min(group, match.rangeCount() - 1)));
    }
    return replaceRanges(text, ranges, transform);
}

// Ranges from left to right; one that is missing or starts inside the last replaced one is passed
// over, and a range the transform gives nothing for stays as it is.
std::u16string FeedbackLogSanitizer::replaceRanges(const std::u16string& text,
                                                   const std::vector<platform::Utf16Range>& ranges,
                                                   const Transform& transform) {
    std::u16string result;
    // The end, in the original text, of what `result` already covers. Ranges always refer to the
    // original, so a replacement of another length does not shift the later ones.
    std::size_t copied = 0;
    bool replaced = false;
    for (const auto& range : ranges) {
        // With ranges 0 to 5, 3 to 7 and 5 to 8, the second starts inside the first and is passed
        // over, while the third only touches it and is replaced.
        if (range.location == platform::Utf16Range::notFound || range.location < copied) {
            continue;
        }
        auto replacement =
            transform(Text::toUtf8(std::u16string_view(text).substr(range.location, range.length)));
        if (!replacement) {
            // `copied` stays where it was, so the declined text is carried over later, and a range
            // overlapping it can still be replaced.
            continue;
        }
        result.append(text, copied, range.location - copied);
        result += u16(*replacement);
        copied = range.end();
        replaced = true;
    }
    if (!replaced) {
        return text;
    }
    result.append(text, copied);
    return result;
}

std::vector<std::string> FeedbackLogSanitizer::sanitize(const std::vector<std::string>& lines) {
    std::vector<std::string> scrubbed;
    scrubbed.reserve(lines.size());
    for (const auto& line : lines) {
        scrubbed.push_back(sanitize(line));
    }
    return scrubbed;
}

std::string FeedbackLogSanitizer::sanitize(const std::string& line) {
    return scrub(line).text;
}

// The person's words go first, so that nothing of them is half replaced by another step; then the
// secrets, read on the line as it stands, as the AI services' texts are; each value waits as one mark
// of its own that the other steps take as a part of what they replace, or leave.
FeedbackLogSanitizer::Scrubbed FeedbackLogSanitizer::scrub(const std::string& line) {
    std::u16string text = u16(userText_.withoutUserText(line));
    // A mark already in the line is swapped for U+FFFD. Otherwise it would be taken for a found
    // secret and come out as the secret placeholder.
    std::ranges::replace(text, secretMark, u'\uFFFD');
    auto secrets = secrets_.scrub(text, std::u16string_view(&secretMark, 1));
    // Places come before names because paths hold names: once "sam" in "/Users/sam/notes" became
    // "<user>", the home directory "/Users/sam" would no longer match.
    text = scrubPlaces(std::move(secrets.text));
    text = scrubAddresses(std::move(text));
    text = scrubNames(std::move(text));
    text = scrubApps(std::move(text));
    text = scrubTokensAndQuotes(std::move(text));
    // This waits until the quotes are done, because isKeptQuote recognises a quoted secret by its
    // mark.
    text = replaceOccurrences(std::move(text), std::u16string_view(&secretMark, 1),
                              FeedbackLogSecrets::placeholder);
    return {Text::toUtf8(removingControlCharacters(text)), std::move(secrets.values)};
}

// A bracket that names an application is the app's own: the person's words in it would become the
// application's label anyway.
FeedbackLogUserText FeedbackLogSanitizer::userTextReader(int launches) {
    // The reader's callback holds `this`, so this sanitizer must outlive the reader and stay at
    // the same address.
    return FeedbackLogUserText(launches, [this](std::string_view inside) {
        return keyByName_.contains(inside) || systemAppNames().contains(inside);
    });
}

std::u16string FeedbackLogSanitizer::scrubPlaces(std::u16string text) const {
    const auto& patterns = Patterns::get();
    // A home directory of "/" would turn every slash into "~", and an empty one would make
    // "/private" count as home.
    if (characters(context_.homeDirectory) >= 2) {
        // The longer form goes first; the other way round, "/private/Users/sam" would become
        // "/private~".
        text = replaceOccurrences(std::move(text), u16("/private" + context_.homeDirectory), u"~");
        text = replaceOccurrences(std::move(text), u16(context_.homeDirectory), u"~");
    }
    text = replaceAll(patterns.homeUsers, text, "~");
    if (otherUsersPattern_) {
        text = replaceAll(*otherUsersPattern_, text, "~");
    }
    // The paths are in order of falling length: "/Volumes/Data" replaced before "/Volumes/Data 2"
    // would leave the " 2" behind.
    for (const auto& volume : volumePaths_) {
        text = replaceOccurrences(std::move(text), volume, u"/Volumes/…");
    }
    text = replaceAll(patterns.volumePath, text, "/Volumes/…");
    text = replaceAll(patterns.homePath, text, "~/<path>");
    return replaceAll(patterns.homePathTail, text, "~/<path>");
}

std::u16string FeedbackLogSanitizer::scrubAddresses(std::u16string text) const {
    const auto& patterns = Patterns::get();
    // A URL is replaced whole before its parts are looked at; a host or mail address swapped out
    // first could leave the rest of it unrecognised.
    text = replaceAll(patterns.url, text, "<url>");
    text = replaceAll(patterns.email, text, "<email>");
    text = replaceAll(patterns.ipv4, text, "<ip>");
    text = replaceAll(patterns.ipv6, text, "<ip>");
    return replaceAll(patterns.buildBranch, text, "<branch>");
}

std::u16string FeedbackLogSanitizer::scrubNames(std::u16string text) const {
    const auto& patterns = Patterns::get();
    // Meeting and device names are matched with their exact case, computer names in any case. All
    // three are also found inside longer words.
    for (const auto& meeting : meetingNames_) {
        text = replaceOccurrences(std::move(text), meeting, u"<meeting>");
    }
    text = replaceAll(patterns.meetingFolder, text, "<meeting>");
    for (const auto& computer : computerNames_) {
        text = replaceIgnoringCase(text, computer, "<mac>");
    }
    for (const auto& [name, placeholder] : deviceNames_) {
        text = replaceOccurrences(std::move(text), name, placeholder);
    }
    text = replaceAll(patterns.possessiveDevice, text, "<device>");
    text = replaceAll(patterns.apostropheDevice, text, "<device>");
    // The user's names go last, since devices often contain them: if "Sam" in "Sam's Headset" were
    // replaced first, the known device name would not be found.
    return replaceUserNames(std::move(text));
}

std::u16string FeedbackLogSanitizer::replaceUserNames(std::u16string text) const {
    for (const auto& candidate : userNameCandidates_) {
        text = replaceWholeWord(text, candidate, "<user>");
    }
    return text;
}

// Meant to run once per sanitizer: apart from the user names, the lists are appended to, so a
// second call would enter every name twice.
void FeedbackLogSanitizer::prepareNames() {
    for (const auto& volume : longestFirst(context_.volumeNames)) {
        // An empty name would give the bare "/Volumes/", which matches the start of any volume
        // path. Short names are fine here, because the prefix keeps them from hitting ordinary
        // words.
        if (!volume.empty()) {
            volumePaths_.push_back(u16("/Volumes/" + volume));
        }
    }
    for (const auto& meeting : longestFirst(context_.meetingNames)) {
        // One or two characters would match all over ordinary text, so such names are left out, as
        // they are for computers, devices and users.
        if (characters(meeting) >= 3) {
            meetingNames_.push_back(u16(meeting));
        }
    }
    std::ranges::copy_if(context_.computerNames, std::back_inserter(computerNames_),
                         [](const std::string& name) { return characters(name) >= 3; });
    auto devices = context_.audioDevices;
    std::ranges::stable_sort(devices, std::greater{},
                             [](const AudioDevice& d) { return characters(d.name); });
    for (const auto& device : devices) {
        if (characters(device.name) >= 3) {
            // The type stays readable in the log: a device of type "usb" becomes "<device:usb>".
            deviceNames_.emplace_back(u16(device.name), u16("<device:" + device.type + ">"));
        }
    }
    std::vector<std::string> candidates;
    const auto add = [&](std::string candidate) {
        if (std::ranges::find(candidates, candidate) == candidates.end()) {
            candidates.push_back(std::move(candidate));
        }
    };
    for (const auto& entry : context_.userNames) {
        const std::string name(Patterns::trimmedOfBlanks(entry));
        if (characters(name) < 3) {
            continue;
        }
        add(name);
        for (const auto& piece : Patterns::get().userNamePieces.split(std::string_view(name))) {
            // A piece needs three characters and a letter. If "Jo Miller 2024" splits at its
            // spaces, only "Miller" is added beside the full name; "2024" would otherwise blank
            // out every such number in the log.
            if (characters(piece) >= 3 && std::ranges::any_of(Text::codePoints(piece), Text::isLetter)) {
                add(piece);
            }
        }
    }
    // Sorted so that a full name is replaced before its own pieces can break it up.
    userNameCandidates_ = longestFirst(std::move(candidates));
}

std::u16string FeedbackLogSanitizer::scrubApps(std::u16string text) {
    const auto& patterns = Patterns::get();
    // Identifiers go before application names, since a name replaced inside an identifier would
    // keep it from being read as one. Returning none leaves a kept identifier as it stands.
    text = replaceMatches(patterns.bundleID, text, 1,
                          [this](const std::string& id) -> std::optional<std::string> {
                              return isKeptBundleID(id) ? std::nullopt : labelForBundleID(id);
                          });
    text = replaceMatches(patterns.bracketedID, text, 1,
                          [this](const std::string& id) -> std::optional<std::string> {
                              // Bracketed text can be anything, so it is replaced only when it is
                              // a known identifier. The map is asked with the lowercased form.
                              if (!keyByBundleID_.contains(Text::lowercased(id)) || isKeptBundleID(id)) {
                                  return std::nullopt;
                              }
                              return labelForBundleID(id);
                          });
    // There may be no finder, and then this step is skipped. A name it finds that has no key stays
    // in the text.
    if (const FeedbackNameFinder* names = namePattern()) {
        text = replaceRanges(text, names->find(text),
                             [this](const std::string& name) -> std::optional<std::string> {
                                 const auto key = keyByName_.find(name);
                                 return key == keyByName_.end() ? std::nullopt : label(key->second);
                             });
    }
    return text;
}

std::u16string FeedbackLogSanitizer::scrubTokensAndQuotes(std::u16string text) {
    const auto& patterns = Patterns::get();
    text = replaceMatches(patterns.token, text, 0, FeedbackLogTokens::longRun);
    return replaceMatches(
        patterns.quotedText, text, 0, [this](const std::string& quote) -> std::optional<std::string> {
            const std::u16string marks = u16(quote);
            // Cuts off the opening and closing mark, one UTF-16 unit each, so the pattern must
            // match at least two units. In UTF-8 a mark such as "«" takes more than one byte,
            // hence the detour.
            const std::string inner = Text::toUtf8(std::u16string_view(marks).substr(1, marks.size() - 2));
            return isKeptQuote(inner) ? std::nullopt : std::optional<std::string>("«…»");
        });
}

bool FeedbackLogSanitizer::isKeptQuote(const std::string& inner) const {
    // A quote that holds nothing but a secret's mark is kept, so that the placeholder still shows.
    // The placeholder pattern must cover the whole quote: one with other words beside a
    // placeholder is not kept on that ground.
    return inner == Text::toUtf8(std::u16string_view(&secretMark, 1)) ||
           Patterns::keptWords().contains(inner) || context_.keptQuotes.contains(inner) ||
           systemAppNames().contains(inner) ||
           Patterns::get().placeholder.matchesWhole(std::string_view(inner));
}

} // namespace marlet
