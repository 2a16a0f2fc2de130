/*
 * Rewrites a transcript by replacing spoken phrases with line feeds, using patterns compiled once
 * from the phrase lists in profileRows. The main path is apply: it selects the language's profiles
 * and commands, holds back the unfinished end of a partial text, looks for a literal prefix, and
 * then replaces the commands outside quotes and code from left to right. Output carries the wish
 * for a capital from one piece of text to the next. Matching works in UTF-16 offsets while
 * recorded capitals count graphemes, so the two must not be mixed. The tables are not changed once
 * built, and the rest works on its arguments alone.
 */
#include "dictation/DictationFormattingCommands.hpp"

#include "dictation/cleanup/SmartCleanupRegex.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <ranges>
#include <set>

namespace marlet {

using platform::Regex;
using platform::RegexOptions;
using platform::Text;
using platform::Utf16Range;
using Capital = DictationFormattingCommands::ParagraphCapital;
using Command = DictationFormattingCommands::Command;
using Profile = DictationFormattingCommands::LanguageProfile;

namespace {

constexpr std::u16string_view paragraphBreak = u"\n\n";
constexpr std::u16string_view trailingPunctuation = u".,;:!?";

// Phrases as plain text only; profileTable and commandTable compile the patterns from them.
struct ProfileRow {
    std::string code;
    std::vector<std::string> paragraphs;
    std::vector<std::string> lines;
    std::vector<std::string> literalPrefixes;
};

// Spellings with е and ё are listed separately because they are different letters to the matcher.
// The Russian forms that begin with "и" let that word vanish with the command instead of being
// left in the text before the break.
const std::vector<ProfileRow>& profileRows() {
    static const std::vector<ProfileRow> rows{
        {"ru",
         {"вставь новый абзац", "добавь новый абзац", "добавь еще один абзац", "добавь ещё один абзац",
          "и вставь новый абзац", "и добавь новый абзац", "и добавь еще один абзац",
          "и добавь ещё один абзац"},
         {"вставь новую строку", "добавь новую строку", "и вставь новую строку", "и добавь новую строку"},
         {"дословно", "как есть"}},
        {"en",
         {"insert new paragraph", "insert a new paragraph", "add new paragraph", "add a new paragraph"},
         {"insert new line", "insert a new line", "add new line", "add a new line"},
         {"verbatim"}},
        {"de",
         {"füge einen neuen Absatz ein", "füge einen neuen Absatz hinzu"},
         {"füge eine neue Zeile ein", "füge eine neue Zeile hinzu"},
         {"wörtlich"}},
        {"fr",
         {"insère un nouveau paragraphe", "ajoute un nouveau paragraphe"},
         {"insère une nouvelle ligne", "ajoute une nouvelle ligne"},
         {"mot pour mot"}},
        {"es",
         {"inserta un nuevo párrafo", "añade un nuevo párrafo", "agrega un nuevo párrafo"},
         {"inserta una nueva línea", "añade una nueva línea", "agrega una nueva línea"},
         {"literalmente"}},
        {"it",
         {"inserisci un nuovo paragrafo", "aggiungi un nuovo paragrafo"},
         {"inserisci una nuova riga", "aggiungi una nuova riga"},
         {"letteralmente"}},
        {"pt",
         {"insere um novo parágrafo", "insira um novo parágrafo", "adiciona um novo parágrafo",
          "adicione um novo parágrafo"},
         {"insere uma nova linha", "insira uma nova linha", "adiciona uma nova linha",
          "adicione uma nova linha"},
         {"literalmente"}},
        {"pl",
         {"wstaw nowy akapit", "dodaj nowy akapit"},
         {"wstaw nowy wiersz", "dodaj nowy wiersz", "wstaw nową linię", "dodaj nową linię"},
         {"dosłownie"}},
        {"uk",
         {"встав новий абзац", "додай новий абзац"},
         {"встав новий рядок", "додай новий рядок"},
         {"дослівно"}},
    };
    return rows;
}

// Runs of spaces yield no empty words. At the last word find returns npos, which min clamps to the
// size, so start becomes size + 1 and ends the loop.
std::vector<std::string> splitAtSpaces(std::string_view phrase) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= phrase.size()) {
        std::size_t end = std::min(phrase.find(' ', start), phrase.size());
        if (end > start) {
            words.emplace_back(phrase.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// A phrase's words escaped and joined by runs of spaces and tabs.
std::string wordsPattern(std::string_view phrase) {
    // The joint accepts spaces and tabs but no line feed, so a phrase split over two lines is not
    // a command.
    return Text::joined(splitAtSpaces(phrase) | std::views::transform(Regex::escapedPattern), "[ \\t]+");
}

// No letter or digit before, and none after. The classes are not closed over case: a letter's other
// case is a letter already, and the closure cost each pattern some 10 ms to compile, all of them half
// a second of the first dictation.
constexpr std::string_view wordStart = R"((?<!(?-i:[\p{L}\p{N}])))";
constexpr std::string_view wordEnd = R"((?!(?-i:[\p{L}\p{N}])))";

Regex caselessPattern(const std::string& pattern) {
    return SmartCleanupRegex::compile(pattern, RegexOptions::caseInsensitive);
}

// Matches a prefix at the very start, and only if the text ends there or a separator follows, then
// takes in the separators too. In "Verbatim: insert new line" the match ends at 10, after the
// colon and the space; "verbatimly" does not match.
Regex literalPattern(const std::vector<std::string>& prefixes) {
    std::string alternatives;
    for (const auto& prefix : prefixes) {
        alternatives += alternatives.empty() ? "" : "|";
        alternatives += wordsPattern(prefix);
    }
    return caselessPattern(R"(^\s*(?:)" + alternatives + R"()(?=$|[\s,:.\-])[\s,:.\-]*)");
}

// The pointers lead into the static tables, which are not altered after they are built, so they
// stay valid for the whole process.
struct Active {
    std::vector<const Profile*> profiles;
    std::vector<const Command*> commands;
};

// No language, an empty one or "auto" makes every profile active; otherwise the profile of the
// language's first piece ("en-US" selects "en"), if any.
Active active(std::optional<std::string_view> language) {
    const auto& table = DictationFormattingCommands::profileTable();
    // Stays unset when every language applies. A code without a profile, such as "ja", is kept and
    // matches nothing, which leaves both lists empty and makes apply pass the text through.
    std::optional<std::string> code;
    if (language) {
        std::string lowered = Text::lowercased(*language);
        std::size_t start = lowered.find_first_not_of("-_");
        if (start != std::string::npos) {
            std::string first = lowered.substr(start, lowered.find_first_of("-_", start) - start);
            if (first != "auto") {
                code = std::move(first);
            }
        }
    }
    Active result;
    for (const auto& profile : table) {
        if (!code || profile.code == *code) {
            result.profiles.push_back(&profile);
        }
    }
    for (const auto& command : DictationFormattingCommands::commandTable()) {
        if (!code || command.language == *code) {
            result.commands.push_back(&command);
        }
    }
    return result;
}

bool isSpace(char16_t c) {
    return Text::isWhitespace(c);
}

// Line feeds are left out on purpose of the rule: those already in the text after a command
// survive when apply skips what follows it.
bool isSpaceTabOrPunctuation(char16_t c) {
    return c == u' ' || c == u'\t' || trailingPunctuation.find(c) != std::u16string_view::npos;
}

// Lower-cased, split at white space and joined with single spaces.
std::string spokenWords(std::u16string_view text) {
    // Gives the form in which Command::phrase is stored, so the two can be compared directly:
    // "Insert  New " becomes "insert new". A space at the end is lost, which is why
    // pendingCommandStart tests for it separately.
    std::u16string lowered = Text::lowercased(text);
    std::u16string joined;
    std::size_t i = 0;
    while (i < lowered.size()) {
        while (i < lowered.size() && isSpace(lowered[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < lowered.size() && !isSpace(lowered[i])) {
            ++i;
        }
        if (i > start) {
            joined += joined.empty() ? u"" : u" ";
            joined.append(lowered, start, i - start);
        }
    }
    return Text::toUtf8(joined);
}

// Works on bytes, which cannot split a UTF-8 character because the marks are all ASCII. Marks
// between words stay, so "insert, new" is still no command.
std::string trimmedOfPunctuation(std::string words) {
    auto isMark = [](char c) { return std::string_view(".,;:!?").find(c) != std::string_view::npos; };
    while (!words.empty() && isMark(words.back())) {
        words.pop_back();
    }
    std::size_t start = 0;
    while (start < words.size() && isMark(words[start])) {
        ++start;
    }
    return words.substr(start);
}

bool endsWithSpace(std::u16string_view text) {
    return !text.empty() && isSpace(text.back());
}

// Scans from the start of the text and tells whether something is still open just before position.
// Inside backticks everything but a backtick is ignored, and inside straight quotes everything but
// a straight quote or a backtick. An opening mark that is never closed therefore shields the rest
// of the text from commands.
bool isInsideQuoteOrCode(std::size_t position, std::u16string_view text) {
    bool code = false;
    bool straight = false;
    std::vector<char16_t> open;
    for (std::size_t i = 0; i < position && i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'`') {
            code = !code;
        } else if (code) {
            continue;
        } else if (c == u'"') {
            straight = !straight;
        } else if (straight) {
            continue;
        } else if (c == u'«' || c == u'„') {
            open.push_back(c);
        } else if (c == u'“') {
            // This mark closes a quote opened with „ and otherwise opens one of its own. After
            // „abc“ the text is outside again, while “abc stays open until ” comes.
            if (!open.empty() && open.back() == u'„') {
                open.pop_back();
            } else {
                open.push_back(c);
            }
        } else if (c == u'»' && !open.empty() && open.back() == u'«') {
            open.pop_back();
        } else if (c == u'”' && !open.empty() && (open.back() == u'“' || open.back() == u'„')) {
            open.pop_back();
        }
    }
    return code || straight || !open.empty();
}

// Where a command may still be being spoken at the end of a partial text.
std::optional<std::size_t> pendingCommandStart(std::u16string_view text,
                                               const std::vector<const Command*>& commands) {
    bool spaceAtEnd = endsWithSpace(text);
    std::optional<std::size_t> earliest;
    auto starts = DictationFormattingCommands::firstWordPattern().matchRanges(text);
    // Goes from the last first-word match to the first and overwrites earliest each time, so the
    // leftmost candidate wins and the longest possible command is held back.
    for (auto range = starts.rbegin(); range != starts.rend(); ++range) {
        if (isInsideQuoteOrCode(range->location, text)) {
            continue;
        }
        std::string words = spokenWords(text.substr(range->location));
        std::string trimmed = trimmedOfPunctuation(words);
        bool candidate = std::any_of(commands.begin(), commands.end(), [&](const Command* command) {
            // The words to the end of the text must begin a phrase. A complete phrase counts as
            // unfinished until white space follows: "insert new line" is pending, "insert new line
            // " is not. The second test does the same for a complete phrase with a mark attached,
            // as in "insert new line.".
            bool begins = command->phrase.starts_with(words) && !(words == command->phrase && spaceAtEnd);
            return begins || (!spaceAtEnd && trimmed == command->phrase);
        });
        if (candidate) {
            earliest = range->location;
        }
    }
    if (earliest) {
        return earliest;
    }
    // No whole first word leads to a pending command, so the last word is tried as the beginning
    // of one: "ins" may become "insert". White space after it is skipped, so "ins " is held back
    // as well.
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    std::size_t start = end;
    while (start > 0 && Text::isLetter(text[start - 1])) {
        --start;
    }
    if (start == end || isInsideQuoteOrCode(start, text)) {
        return std::nullopt;
    }
    std::string word = Text::toUtf8(Text::lowercased(text.substr(start, end - start)));
    bool beginsFirstWord = std::any_of(commands.begin(), commands.end(), [&](const Command* command) {
        std::string first = command->phrase.substr(0, command->phrase.find(' '));
        // Strictly longer, because a complete first word has been dealt with by the loop above.
        return first.size() > word.size() && first.starts_with(word);
    });
    return beginsFirstWord ? std::optional(start) : std::nullopt;
}

// flag tells whether the capital is still owed to the next segment. The offset in capital counts
// from the start of this segment, not of the whole output.
struct Capitalized {
    std::u16string segment;
    bool flag = false;
    std::optional<Capital> capital;
};

bool isOpeningMark(char16_t c) {
    return std::u16string_view(u"«“„\"'(").find(c) != std::u16string_view::npos;
}

// Addresses, paths, identifiers, versions, times and mixed-case words keep their form.
bool keepsItsForm(std::u16string_view word) {
    if (word.find_first_of(u"@/\\_([`") != std::u16string_view::npos) {
        return true;
    }
    // Outer punctuation is removed first so that the full stop of "hello." does not count, while
    // the one inside "e.g." does. A word of nothing but punctuation leaves first at the end and
    // last at the beginning, and gives an empty string.
    auto points = Text::codePoints(word);
    auto first = std::find_if_not(points.begin(), points.end(), Text::isPunctuation);
    auto last = std::find_if_not(points.rbegin(), points.rend(), Text::isPunctuation).base();
    std::u32string trimmed = first < last ? std::u32string(first, last) : std::u32string();
    auto has = [&](auto predicate) { return std::any_of(trimmed.begin(), trimmed.end(), predicate); };
    if (has([](char32_t c) { return c == U'.' || c == U':'; }) || has(Text::isNumber) ||
        (!trimmed.empty() && std::any_of(trimmed.begin() + 1, trimmed.end(), Text::isUppercase))) {
        return true;
    }
    std::string lowered = Text::lowercased(Text::toUtf8(trimmed));
    return lowered == "http" || lowered == "https" || lowered == "www";
}

// Settles an owed capital on the first grapheme that is neither white space nor an opening mark.
// If that is a digit, a capital or a word that keeps its form, the text stays as it is and the
// debt is cleared all the same. A segment with no such grapheme returns true, so the next segment
// inherits the debt.
Capitalized capitalizeParagraphStart(std::u16string_view segment, bool flag) {
    if (!flag) {
        return {std::u16string(segment), false, std::nullopt};
    }
    auto boundaries = Text::graphemeBoundaries(segment);
    for (std::size_t k = 0; k + 1 < boundaries.size(); ++k) {
        std::size_t at = boundaries[k];
        char16_t c = segment[at];
        if (isSpace(c) || isOpeningMark(c)) {
            continue;
        }
        std::u16string_view grapheme = segment.substr(at, boundaries[k + 1] - at);
        char32_t letter = Text::codePoints(grapheme).front();
        if (!Text::isLetter(letter) || !Text::isLowercase(letter)) {
            return {std::u16string(segment), false, std::nullopt};
        }
        std::size_t wordEnd = at;
        while (wordEnd < segment.size() && !isSpace(segment[wordEnd])) {
            ++wordEnd;
        }
        if (keepsItsForm(segment.substr(at, wordEnd - at))) {
            return {std::u16string(segment), false, std::nullopt};
        }
        std::u16string upper = Text::uppercased(grapheme);
        // The length is measured on the upper-case form because it can be longer than the
        // original: full Unicode mapping turns ß into SS.
        Capital capital{k, Text::graphemeCount(upper), Text::toUtf8(grapheme)};
        std::u16string changed(segment);
        changed.replace(at, grapheme.size(), upper);
        return {std::move(changed), false, std::move(capital)};
    }
    return {std::u16string(segment), true, std::nullopt};
}

struct Output {
    std::u16string text;
    std::vector<Capital> capitals;
    bool capitalFlag = false;

    void appendSegment(std::u16string_view segment) {
        Capitalized made = capitalizeParagraphStart(segment, capitalFlag);
        if (made.capital) {
            // The shift must come before the segment is appended: the graphemes already in text
            // are what turns the segment's offset into one for the whole output.
            capitals.push_back(made.capital->shifted(Text::graphemeCount(text)));
        }
        text += made.segment;
        capitalFlag = made.flag;
    }
};

// For the paths that replace nothing: no capital is made, and none is asked of the next text.
DictationFormattingCommands::Result plain(std::u16string_view text, bool literal) {
    return {Text::toUtf8(text), 0, literal, false, false, {}};
}

} // namespace

bool DictationFormattingCommands::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void DictationFormattingCommands::prepare() {
    (void)profileTable();
    (void)commandTable();
    (void)firstWordPattern();
}

const std::vector<Profile>& DictationFormattingCommands::profileTable() {
    static const std::vector<Profile> table = [] {
        std::vector<Profile> profiles;
        for (const auto& row : profileRows()) {
            profiles.push_back({row.code, row.paragraphs, row.lines, row.literalPrefixes,
                                literalPattern(row.literalPrefixes)});
        }
        return profiles;
    }();
    return table;
}

// Each pattern is built from the phrase as listed and matches without regard to case; the
// lower-cased copy serves the comparisons with spokenWords. Within a language, paragraph phrases
// come before line phrases.
const std::vector<Command>& DictationFormattingCommands::commandTable() {
    static const std::vector<Command> table = [] {
        std::vector<Command> commands;
        auto add = [&](const std::string& code, const std::string& phrase, const char* replacement) {
            std::string pattern = std::string(wordStart) + wordsPattern(phrase) + std::string(wordEnd);
            commands.push_back({code, Text::lowercased(phrase), replacement, caselessPattern(pattern)});
        };
        for (const auto& row : profileRows()) {
            for (const auto& phrase : row.paragraphs) {
                add(row.code, phrase, "\n\n");
            }
            for (const auto& phrase : row.lines) {
                add(row.code, phrase, "\n");
            }
        }
        return commands;
    }();
    return table;
}

// Covers all languages, so callers still check a match against their active commands. The set
// drops repeated first words. Each phrase must hold at least one word, since front of an empty
// vector is undefined.
const Regex& DictationFormattingCommands::firstWordPattern() {
    static const Regex pattern = [] {
        std::set<std::string> firstWords;
        for (const auto& command : commandTable()) {
            firstWords.insert(splitAtSpaces(command.phrase).front());
        }
        std::string alternatives;
        for (const auto& word : firstWords) {
            alternatives += alternatives.empty() ? "" : "|";
            alternatives += Regex::escapedPattern(word);
        }
        return caselessPattern(std::string(wordStart) + "(?:" + alternatives + ")" + std::string(wordEnd));
    }();
    return pattern;
}

// The final text "hello insert new paragraph. world" gives "hello ", two line feeds and "World":
// the full stop and space after the command are dropped, the space before it stays. The count is
// 1, and the recorded capital has offset 8, length 1 and original "w".
DictationFormattingCommands::Result
DictationFormattingCommands::apply(std::string_view utf8, std::optional<std::string_view> language,
                                   bool literal, bool isFinal, bool enabled, bool needsParagraphCapital) {
    const std::u16string text = Text::toUtf16(utf8);
    Active chosen = active(language);
    std::size_t cut = text.size();
    if (!isFinal) {
        auto lastSpace = std::find_if(text.rbegin(), text.rend(), isSpace);
        if (lastSpace == text.rend()) {
            return plain(u"", literal);
        }
        // The index just after the last white space: "hello wor" gives 6, so "wor" waits for the
        // next call.
        cut = static_cast<std::size_t>(text.rend() - lastSpace);
    }
    std::u16string_view upToCut = std::u16string_view(text).substr(0, cut);
    if (!enabled || chosen.commands.empty()) {
        return plain(upToCut, literal);
    }
    if (!isFinal) {
        // Holds everything back while the whole text could still be the beginning of a prefix, as
        // "mot pour " could. Text of white space alone gives an empty string, with which every
        // prefix starts, so it waits too.
        std::string soFar = spokenWords(text);
        for (const auto* profile : chosen.profiles) {
            for (const auto& prefix : profile->literalPrefixes) {
                if (prefix.starts_with(soFar)) {
                    return plain(u"", true);
                }
            }
        }
    }
    for (const auto* profile : chosen.profiles) {
        // Searches the whole text rather than the part before the cut, so "verbatim hel" is
        // already known to be literal although no word can be given out yet.
        auto match = profile->literalRegex.firstMatch(text);
        if (!match) {
            continue;
        }
        std::size_t end = match->range().end();
        if (end < cut) {
            return plain(upToCut.substr(end), true);
        }
        // Nothing usable follows the prefix. A final "verbatim" is then kept as the dictated word
        // itself, and a partial text waits.
        return plain(isFinal ? std::u16string_view(text) : u"", true);
    }
    if (literal) {
        return plain(upToCut, true);
    }
    if (!isFinal) {
        // The search sees the unfinished last word, but the cut may only move left. For "hello
        // insert new li" it goes from 17 to 6, so "hello " is given out and no piece of the
        // command slips through as text.
        if (auto pending = pendingCommandStart(text, chosen.commands); pending && *pending < cut) {
            cut = *pending;
        }
    }
    std::u16string_view spoken = std::u16string_view(text).substr(0, cut);
    struct Replacement {
        Utf16Range range;
        std::u16string_view replacement;
    };
    std::vector<Replacement> found;
    for (const auto* command : chosen.commands) {
        // Both cases are views into one constant, so they outlive the list; dropping its first
        // character leaves the single line feed.
        std::u16string_view replacement =
            command->replacement == "\n\n" ? paragraphBreak : paragraphBreak.substr(1);
        for (const auto& range : command->regex.matchRanges(spoken)) {
            if (!isInsideQuoteOrCode(range.location, spoken)) {
                found.push_back({range, replacement});
            }
        }
    }
    // Matches were collected command by command, while the loop below needs them in text order.
    std::stable_sort(found.begin(), found.end(), [](const Replacement& a, const Replacement& b) {
        return a.range.location < b.range.location;
    });
    Output output;
    output.capitalFlag = needsParagraphCapital;
    std::size_t cursor = 0;
    int count = 0;
    for (const auto& each : found) {
        // Skips a match inside one already replaced. "и вставь новую строку" also matches from its
        // second word, but the longer match begins earlier and wins.
        if (each.range.location < cursor) {
            continue;
        }
        output.appendSegment(spoken.substr(cursor, each.range.location - cursor));
        output.text += each.replacement;
        cursor = each.range.end();
        // A line break asks for no capital, yet it does not clear one still owed from an earlier
        // paragraph break.
        if (each.replacement == paragraphBreak) {
            output.capitalFlag = true;
        }
        // Marks the recogniser put after the command would otherwise open the new line.
        while (cursor < spoken.size() && isSpaceTabOrPunctuation(spoken[cursor])) {
            ++cursor;
        }
        ++count;
    }
    output.appendSegment(spoken.substr(cursor));
    // The count is tested as well because an empty text also has its cursor at the end.
    return {Text::toUtf8(output.text), count,          false, count >= 1 && cursor == spoken.size(),
            output.capitalFlag,        output.capitals};
}

// True only if text remains after the prefix and its separators, in line with apply, which keeps a
// lone final "verbatim" as ordinary text.
bool DictationFormattingCommands::startsWithLiteralPrefix(std::string_view utf8,
                                                          std::optional<std::string_view> language) {
    const std::u16string text = Text::toUtf16(utf8);
    for (const auto* profile : active(language).profiles) {
        if (auto match = profile->literalRegex.firstMatch(text)) {
            return match->range().end() < text.size();
        }
    }
    return false;
}

// Unlike apply, this neither leaves out matches in quotes or code nor resolves overlaps, so a
// Russian phrase beginning with "и" yields two ranges.
std::vector<Utf16Range> DictationFormattingCommands::commandRanges(std::u16string_view text,
                                                                   std::optional<std::string_view> language) {
    std::vector<Utf16Range> ranges;
    for (const auto* command : active(language).commands) {
        auto found = command->regex.matchRanges(text);
        ranges.insert(ranges.end(), found.begin(), found.end());
    }
    return ranges;
}

bool DictationFormattingCommands::endsWithPartialCommand(std::string_view utf8,
                                                         std::optional<std::string_view> language) {
    const std::u16string text = Text::toUtf16(utf8);
    Active chosen = active(language);
    auto start = pendingCommandStart(text, chosen.commands);
    if (!start) {
        return false;
    }
    std::string spoken = trimmedOfPunctuation(spokenWords(std::u16string_view(text).substr(*start)));
    // A complete phrase does not count for itself: "insert new" gives true, "insert new line."
    // gives false although pendingCommandStart still holds it back.
    return std::any_of(chosen.commands.begin(), chosen.commands.end(), [&](const Command* command) {
        return command->phrase != spoken && command->phrase.starts_with(spoken);
    });
}

std::string DictationFormattingCommands::trimLeadingPunctuation(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::string_view(" \t.,;:!?").find(text[start]) != std::string_view::npos) {
        ++start;
    }
    return std::string(text.substr(start));
}

// Offsets and from count graphemes of text. With two line feeds between "Hi" and "There", a
// capital at offset 4 with original "t" gives "there" when from is 4 or less and is left alone
// when from is 5.
std::string DictationFormattingCommands::restoreParagraphCapitals(std::string_view text,
                                                                  std::vector<ParagraphCapital> capitals,
                                                                  std::size_t from) {
    std::vector<std::string> characters = Text::graphemes(text);
    std::stable_sort(capitals.begin(), capitals.end(),
                     [](const Capital& a, const Capital& b) { return a.offset < b.offset; });
    for (const auto& capital : capitals) {
        if (capital.offset < from || capital.offset + capital.length > characters.size()) {
            continue;
        }
        auto first = characters.begin() + static_cast<std::ptrdiff_t>(capital.offset);
        auto last = first + static_cast<std::ptrdiff_t>(capital.length);
        std::string shown;
        for (auto it = first; it != last; ++it) {
            shown += *it;
        }
        // Lowers the letter only if the recorded capital is still there, so a place where the text
        // has since changed is not touched.
        if (shown == Text::uppercased(capital.original)) {
            characters.erase(first + 1, last);
            characters[capital.offset] = capital.original;
        }
    }
    std::string joined;
    for (const auto& character : characters) {
        joined += character;
    }
    return joined;
}

} // namespace marlet
