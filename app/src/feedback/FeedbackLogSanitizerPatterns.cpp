/*
 * Builds the sanitizer's shared set of compiled patterns and supplies the text helpers that go
 * with it. The first call to get() runs make(), which compiles the pattern texts above it, and
 * later calls return the same object. Patterns that carry marks can be ruled out for a line by a
 * plain text search before the regular expression runs. Trimming and counting work on grapheme
 * clusters rather than bytes, so a letter with its combining accents is never split.
 */
#include "feedback/FeedbackLogSanitizerPatterns.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Regex;
using platform::RegexOptions;

// The pattern must be valid, because the result is dereferenced without a test. An edit that
// breaks the syntax of a pattern shows up when the set is first built, not when a line is
// scrubbed.
Regex compiled(std::string_view pattern, RegexOptions options = {}) {
    return *Regex::compile(pattern, options);
}

// Shared by the "/Users/" pattern and the one for another homes folder. It takes one path
// component, so "/Users/kim/notes" matches as "/Users/kim". The lookahead leaves "/Users/Shared"
// alone, yet a name that merely begins that way, such as "Sharedan", still matches.
constexpr std::string_view usersFolderTail = R"re((?!Shared(?:/|\b))[^/\s"'«»“”,;:)\]]+)re";

// The areas whose lines carried text the person wrote or said, in plain brackets, when a version
// before the one that escapes it wrote it with "logUserText" on; a mark of warning may come first.
constexpr std::string_view userTextAreas =
    R"re((?:[0-9]{2}:[0-9]{2}:[0-9]{2} )?(?:[⚠⛔]\x{FE0F}? )*)re"
    R"re((?:layout|polish|shadow/|recognized:|recognizer repeat|pasted from |paste/audit:|result window:|)re"
    R"re(Screen reply:|)re"
    R"re(filtered at paste|substantial recording|SUSPICIOUS on|personal dictionary:|watchdog:))re";

// Most groups are lazy and end at the text that follows the name, so names with blanks come out
// whole. In "app=Sky Notes pid=12" the first pattern can't stop after "Sky", as " Notes" isn't a
// lower-case key with "=", and stops before " pid=" with "Sky Notes". In "(app=Notes)" the closing
// bracket stays outside the group. The last patterns read Russian wordings. A changed log message
// needs its pattern changed with it.
constexpr std::string_view appNamePatterns[] = {
    R"re(app=(.+?)(?=\)*\s*$|[:,] | [a-z][a-z_-]*=| nothing read))re",
    R"re(\[front: ([^,\]]+))re",
    R"re((?<![\p{L}])app: (.+?) (?:en=|\[))re",
    R"re(ax-probe: (.+?) ax=)re",
    R"re(layout/prior: (.+?) →)re",
    R"re(=== recording start ===.*→ (.+)$)re",
    R"re(\((?:live|direct|paste), ([^)]+)\))re",
    R"re(audit: [^(]*\(([^,()]+), (?:expected )?\d+ chars)re",
    R"re(audit: .*\(expected \d+ chars, tail \d+ chars, ([^,()]+)\))re",
    R"re((?:audit|insert-repair): [^(]*\(([^,()]+)\)\s*$)re",
    R"re(holder per ioreg - (.+?) \(pid)re",
    R"re(focus in «([^»]+)»)re",
    R"re(frontmost «([^»]+)»)re",
    R"re(layout/learn: (.+?) — )re",
    R"re(ax/write: (.+?) (?:— |moved the caret))re",
    R"re(Native live typing waits in (.+?): )re",
    R"re(polish/underline: (.+?) does not give)re",
    R"re(OCR: snapshot of (.+?) forbidden)re",
    R"re(focus returned to (.+)$)re",
    R"re(poster=\d+ «([^»]+)»)re",
    R"re(polish/(?:ax|gate|live): .*\[([^\[\]]+)\]\s*$)re",
    R"re(переднее: ([^,\]]+))re",
    R"re(приложение: (.+?) (?:en=|\[))re",
    R"re(ax-зонд: (.+?) ax=)re",
    R"re(прайор: (.+?) →)re",
    R"re(=== старт записи ===.*→ (.+)$)re",
    R"re(держатель по ioreg - (.+?) \(pid)re",
    R"re(фокус у «([^»]+)»)re",
    R"re(переднее «([^»]+)»)re",
};

FeedbackLogSanitizerPatterns make() {
    std::vector<Regex> appNames;
    for (auto pattern : appNamePatterns) {
        appNames.push_back(compiled(pattern));
    }
    return FeedbackLogSanitizerPatterns{
        .homeUsers = compiled(std::string("/Users/") + std::string(usersFolderTail)),
        .volumePath = compiled(R"re(/Volumes/(?!…)[^/\s"'«»“”,;)\]]+)re"),
        .homePath = compiled(R"re(~/(?!Library/|\.|<)[^\s"'«»“”,;)\]]+)re"),
        .homePathTail =
            compiled(R"re(~/<path>(?: [^\s"'«»“”,;)\]]*(?:/|\.[A-Za-z0-9]{1,5}\b)[^\s"'«»“”,;)\]]*)+)re"),
        .url = {compiled(
                    R"re(\b(?:[A-Za-z][A-Za-z0-9+.-]{1,30}://|x-apple[\w.-]*:|mailto:)[^\s"'«»“”<>\])]+)re"),
                {u"://", u"x-apple", u"mailto:"}},
        .email = {compiled(R"re([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})re"), {u"@"}},
        .ipv4 = compiled(R"re((?<![0-9.])(?:(?:25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\.){3})re"
                         R"re((?:25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])(?![0-9.]))re"),
        .ipv6 = compiled(R"re((?<![\w:])(?:(?:[0-9A-Fa-f]{1,4}:){3,7}[0-9A-Fa-f]{1,4}|)re"
                         R"re((?=[0-9A-Fa-f:]*::)[0-9A-Fa-f:]{3,39}[0-9A-Fa-f])(?![\w:]))re"),
        .buildBranch = {compiled(R"re((?<=build: |сборка: )(?!main · |<branch>)[^\s·]+(?= · ))re"),
                        {u"build: ", u"сборка: "}},
        .meetingFolder =
            compiled(R"re(\b[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}(?: [^«»"“”,;\]\)\n]{1,80})?)re"),
        .possessiveDevice = {compiled(
                                 R"re((?:[\p{So}\p{Sk}\x{FE0F}\x{200D}]+\s+)?[\p{L}\p{N}][\p{L}\p{N}.-]*’s)re"
                                 R"re((?:\s+[\p{Lu}\p{N}i][\p{L}\p{N}-]*)+)re"),
                             {u"’s"}},
        .apostropheDevice =
            {compiled(
                 R"re([\p{L}\p{N}]+'s\s+(?:AirPods|iPhone|iPad|MacBook|iMac|Mac|Beats|HomePod|Apple\s+Watch|)re"
                 R"re(Watch|Headphones|Headset|Speakers?|Microphone|Mic|Galaxy|Buds|Pixel|Bose|Sony|Jabra|JBL))re"
                 R"re((?:\s+[\p{Lu}\p{N}][\p{L}\p{N}-]*)*)re"),
             {u"'s"}},
        .token = compiled(R"re([A-Za-z0-9+/_-]{24,}={0,2})re"),
        .quotedText = compiled(R"re(«[^«»\n]*»|"[^"\n]*"|“[^”\n]*”|„[^“”\n]*[“”])re"),
        .placeholder =
            compiled(R"re(\A(?:<[a-z:-]+>|app#[0-9]+\([a-z-]+\)|[a-z]{2,3}(?:-[A-Za-z0-9]{2,8})?|)re"
                     R"re(\[[0-9]+ chars(?:, [0-9]+ words?)?\]|\[[0-9]+ симв\.(?:, [0-9]+ сл\.)?\])\z)re"),
        .uuid = compiled(
            R"re(\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\z)re"),
        .userNamePieces = compiled(R"re([ .-])re"),
        .bundleID = compiled(
            R"re((?<![\p{L}\p{N}_.-])((?:com|org|net|io|dev|ru|us|app|co|ai|me|de|uk|fr|jp|cn|ch|nl|se|it|es|pl|)re"
            R"re(ua|by|kz|tv|so|sh|xyz|im|cc|gg|ly|eu|info|pro)\.[A-Za-z0-9-]+(?:\.[A-Za-z0-9_-]+)+)(?![\p{L}\p{N}_-]))re"),
        .bracketedID = compiled(R"re((?<=[\[(])([A-Za-z][A-Za-z0-9-]*(?:\.[A-Za-z0-9_-]+)+)(?=[\])]))re"),
        .stallNeighbour = compiled(R"re((?:stall/neighbours: |застой/соседи: |, )([^,]+?) [0-9.]+%)re"),
        .characterCount = compiled(R"re(\A\[?[0-9]+ (?:chars|симв\.))re"),
        .fileName = compiled(R"re(\.(wav|log|json|md|txt|swift|app|plist|png|jpg|mov|mp4)\z)re",
                             RegexOptions::caseInsensitive),
        .identifier = compiled(R"re(\A[a-z0-9_.-]+\z)re"),
        .controlCharacters = compiled(R"re([[\p{Cc}\p{Zl}\p{Zp}\p{Bidi_Control}]&&[^\t]])re"),
        .lineHead = compiled(R"re(\A[0-9]{2}:[0-9]{2}:[0-9]{2} (?:[⚠⛔]\x{FE0F}? ?)*)re"
                             R"re((?:=== |[A-Za-z][^\s:\[\]]*(?: [^\s:\[\]]+){0,3}:(?:\s|\z)))re"),
        .launched = compiled(R"re(\A(?:[0-9]{2}:[0-9]{2}:[0-9]{2} )?)re" +
                             Regex::escapedPattern(Log::launchedLine) + R"re(\z)re"),
        .userTextLine = compiled(std::string("\\A") + std::string(userTextAreas)),
        .lengthNote =
            compiled(R"re(\A(?:[0-9]+ chars(?:, [0-9]+ words?)?|[0-9]+ симв\.(?:, [0-9]+ сл\.)?)\z)re"),
        .appNames = std::move(appNames),
    };
}

bool isBlank(char32_t c) {
    return platform::Text::isWhitespace(c) && !platform::Text::isLineBreak(c);
}

// The text without the characters `drop` picks at either end.
template <class Drop> std::string_view trimmedWhere(std::string_view text, Drop drop) {
    // The boundaries include both ends of the text, so n clusters give n + 1 offsets, and cluster
    // i runs from offset i to offset i + 1. That is why `to` starts at size - 1.
    const auto boundaries = platform::Text::graphemeBoundaries(text);
    std::size_t from = 0;
    std::size_t to = boundaries.empty() ? 0 : boundaries.size() - 1;
    const auto dropped = [&](std::size_t index) {
        const auto points = platform::Text::codePoints(
            text.substr(boundaries[index], boundaries[index + 1] - boundaries[index]));
        // A cluster of several code points stays even when it begins with a blank, such as a space
        // that carries a combining accent.
        return points.size() == 1 && drop(points.front());
    };
    // For "  ab " the offsets are 0 to 5. This loop stops at 2 and the next at 4, which leaves
    // "ab". Testing from < to keeps a text of blanks alone from running past its end and yields an
    // empty view.
    while (from < to && dropped(from)) {
        ++from;
    }
    while (to > from && dropped(to - 1)) {
        --to;
    }
    // The result points into the caller's text, which must outlive it.
    return boundaries.empty() ? text.substr(0, 0)
                              : text.substr(boundaries[from], boundaries[to] - boundaries[from]);
}

} // namespace

bool FeedbackLogSanitizerPatterns::Marked::mayMatch(std::u16string_view text) const {
    // The search is exact in letter case, and an empty list of marks gives false. When a marked
    // pattern gains an alternative, its list must cover that too, or lines with only the new form
    // are passed over.
    return std::ranges::any_of(marks,
                               [&](const std::u16string& mark) { return text.find(mark) != text.npos; });
}

const FeedbackLogSanitizerPatterns& FeedbackLogSanitizerPatterns::get() {
    // The language makes the initialization of a local static happen once even when several
    // threads arrive together, so no lock is needed.
    static const FeedbackLogSanitizerPatterns patterns = make();
    return patterns;
}

const std::set<std::string, std::less<>>& FeedbackLogSanitizerPatterns::keptWords() {
    // Entries are whole texts in exact letter case. The transparent comparison lets a string_view
    // be looked up without making a string.
    static const std::set<std::string, std::less<>> words = {
        std::string(AppIdentity::productName),
        std::string(AppIdentity::localName),
        "Screen Recording",
        "Accessibility",
        "Microphone",
        "Input Monitoring",
        "unreadable",
        "Запись экрана",
        "Универсальный доступ",
        "Микрофон",
        "Мониторинг ввода",
        "не прочитана",
    };
    return words;
}

// The cast matters where char is signed: bytes of multi-byte characters would be negative there
// and pass as ASCII. A carriage return sends the text to the full count, since "a\r\nb" is four
// bytes but three clusters. An empty text counts as 0.
std::size_t FeedbackLogSanitizerPatterns::charactersIn(std::string_view text) {
    // Outside "\r\n" every ASCII character is a cluster of its own.
    const bool plain =
        std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
    return plain ? text.size() : platform::Text::graphemeCount(text);
}

std::string_view FeedbackLogSanitizerPatterns::trimmedOfBlanks(std::string_view text) {
    return trimmedWhere(text, isBlank);
}

// Blanks and marks may alternate at an end and all go, while a mark inside the text stays. The
// result is a copy, so it doesn't depend on the argument's lifetime.
std::string FeedbackLogSanitizerPatterns::trimmedOfBlanksAndMarks(std::string_view text) {
    return std::string(
        trimmedWhere(text, [](char32_t c) { return isBlank(c) || c == U'\u200E' || c == U'\u200F'; }));
}

// Returns the pattern's text, not yet compiled. The folder comes without a final slash, which is
// added here, and is escaped so that a dot in it matches only a dot.
std::string FeedbackLogSanitizerPatterns::otherUsersPattern(std::string_view usersFolder) {
    return Regex::escapedPattern(std::string(usersFolder) + "/") + std::string(usersFolderTail);
}

} // namespace marlet
