/*
 * Replaces recognised Cyrillic spellings with acronyms by whole-word table lookup. apply cuts the
 * text into tokens of letters and digits, and replacementAt tries a two-word entry, then a
 * one-word entry, at each token that holds no ASCII letter. The replacements are planned first, as
 * UTF-16 ranges of the untouched text, and written afterwards from the last to the first. The
 * lookup tables are built once and then only read, so calls share no changing state.
 */
#include "dictation/AcronymSnap.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <array>
#include <set>
#include <unordered_map>

namespace marlet::AcronymSnap {
namespace {

// Keys are compared whole with the lower-cased token, so each must be lower case and each
// inflected form needs its own row: "хтмлку" is not found through "хтмл".
constexpr std::array<Entry, 18> singleWords{{
    {"апи", "API", "\"проверь апи ключ\", \"апи отвечает\"", ""},
    {"сдкей", "SDK", "\"собери сдкей под айос\"", "no Russian word"},
    {"айос", "iOS", "\"собери сдкей под айос\"", "no Russian word"},
    {"хтм", "HTML", "\"сверстай хтм страницу\"", ""},
    {"хтмл", "HTML", "\"хтмл шаблон\"", ""},
    {"хтмлка", "HTML-ка", "\"хтмлка не открывается\"", ""},
    {"хтмлку", "HTML-ку", "\"пришлю хтмлку\"", ""},
    {"хтмлки", "HTML-ки", "\"две хтмлки\"", ""},
    {"мтю", "MTU", "\"подними мтю\"", ""},
    {"впн", "VPN", "\"статус впн\"", ""},
    {"впен", "VPN", "\"включи впен\"", ""},
    {"сиай", "CI", "\"упал сиай\"", "no Russian word"},
    {"пидиф", "PDF", "\"скинь пидиф\"", ""},
    {"пдиф", "PDF", "\"пдиф отчёта\"", ""},
    {"цсв", "CSV", "\"выгрузи цсв\"", ""},
    {"джейсонка", "JSON-ка", "\"джейсонка пустая\"", ""},
    {"джейсонки", "JSON-ки", "\"поля джейсонки\"", ""},
    {"джейсонку", "JSON-ку", "\"отправь джейсонку\"", ""},
}};

constexpr std::array<Entry, 2> twoWords{{
    {"чат джипти", "ChatGPT", "\"спроси чат джипти\"", ""},
    {"чат жпти", "ChatGPT", "\"в чат жпти\"", ""},
}};

using Lookup = std::unordered_map<std::string_view, std::string_view>;

// The views point at string literals, so the map may outlive the call. For a repeated key emplace
// keeps the first row.
template <std::size_t N> Lookup lookupOf(const std::array<Entry, N>& entries) {
    Lookup lookup;
    for (const Entry& entry : entries) {
        lookup.emplace(entry.key, entry.out);
    }
    return lookup;
}

struct Tables {
    Lookup single = lookupOf(singleWords);
    Lookup pairs = lookupOf(twoWords);
    // Noun forms that get a hyphen after an acronym. Only the forms listed count, since the lookup
    // does no stemming.
    std::set<std::string, std::less<>> hyphenNouns{
        "ключ",    "ключа",   "ключе",    "ключи",  "ключей",  "ключом", "ключу",   "ответ",
        "ответа",  "ответе",  "ответу",   "ответы", "ответов", "запрос", "запроса", "запросе",
        "запросу", "запросы", "запросов", "файл",   "файла",   "файле",  "файлу",   "файлы",
        "файлов",  "ссылка",  "ссылки",   "ссылке", "ссылку",  "ссылкой"};
    // Punctuation and hyphens end a token, so "апи-ключ" is two tokens and becomes "API-ключ" with
    // its own hyphen left in place.
    platform::Regex token = *platform::Regex::compile("[\\p{L}\\p{N}]+");
};

const Tables& tables() {
    static const Tables shared;
    return shared;
}

// The range counts UTF-16 units from the start of the whole text, the same units apply uses to cut
// and replace.
struct Token {
    platform::Utf16Range range;
    std::u16string text;
};

// At least one letter and no ASCII letter.
bool isNonLatinWord(std::u16string_view token) {
    bool letter = false;
    for (char32_t c : platform::Text::codePoints(token)) {
        // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so one range test covers both cases.
        if (c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
            return false;
        }
        letter = letter || platform::Text::isLetter(c);
    }
    return letter;
}

std::string lower(std::u16string_view text) {
    return platform::Text::lowercased(platform::Text::toUtf8(text));
}

// True only for exactly one U+0020 between the tokens; a comma, two spaces or a line break keeps
// them apart. The position test comes first, so the index is known to lie before b.
bool joinedBySpace(std::u16string_view text, const Token& a, const Token& b) {
    return b.range.location == a.range.end() + 1 && text[a.range.end()] == u' ';
}

struct Replacement {
    platform::Utf16Range range;
    std::u16string with;
};

// The replacement starting at token i and how many tokens it takes, or none.
std::optional<std::pair<Replacement, std::size_t>>
replacementAt(std::u16string_view text, const std::vector<Token>& tokens, std::size_t i) {
    const Tables& t = tables();
    const Token& token = tokens[i];
    const Token* next =
        i + 1 < tokens.size() && joinedBySpace(text, token, tokens[i + 1]) ? &tokens[i + 1] : nullptr;
    // Spans both words and the space between them. In "проверь апи ключ" the tokens start at 8 and
    // 12, and the second ends at 16, so the range is location 8, length 8.
    const platform::Utf16Range both =
        next ? platform::Utf16Range{token.range.location, next->range.end() - token.range.location}
             : platform::Utf16Range{};
    // The pair is tried first, so a two-word entry wins over a one-word entry for its first word.
    if (next && isNonLatinWord(next->text)) {
        if (auto pair = t.pairs.find(lower(token.text) + " " + lower(next->text)); pair != t.pairs.end()) {
            return std::pair{Replacement{both, platform::Text::toUtf16(pair->second)}, 2};
        }
    }
    auto single = t.single.find(lower(token.text));
    if (single == t.single.end()) {
        return std::nullopt;
    }
    // The noun is matched in lower case but written back as it stood: "апи Ключ" becomes
    // "API-Ключ". Both tokens are consumed, so the noun is not looked at again.
    if (next && t.hyphenNouns.contains(lower(next->text))) {
        return std::pair{Replacement{both, platform::Text::toUtf16(single->second) + u"-" + next->text}, 2};
    }
    return std::pair{Replacement{token.range, platform::Text::toUtf16(single->second)}, 1};
}

} // namespace

bool isEnabled() {
    return platform::Environment::current().value(environmentSwitch) != "0";
}

Result apply(std::string_view text) {
    if (!isEnabled()) {
        return {std::string(text), {}};
    }
    // Token ranges are UTF-16 offsets, so cutting and replacing happen on this form and not on the
    // UTF-8 input.
    const std::u16string utf16 = platform::Text::toUtf16(text);
    std::vector<Token> tokens;
    for (const auto& match : tables().token.matches(utf16)) {
        tokens.push_back({match.range(), match.text()});
    }
    std::vector<Replacement> planned;
    Result result;
    // The index moves on by the number of tokens a replacement took, which keeps the planned
    // ranges in ascending order and free of overlap.
    for (std::size_t i = 0; i < tokens.size();) {
        auto found = isNonLatinWord(tokens[i].text) ? replacementAt(utf16, tokens, i) : std::nullopt;
        if (!found) {
            ++i;
            continue;
        }
        const Replacement& replacement = found->first;
        result.hits.emplace_back(platform::Text::toUtf8(std::u16string_view(utf16).substr(
                                     replacement.range.location, replacement.range.length)),
                                 platform::Text::toUtf8(replacement.with));
        planned.push_back(replacement);
        i += found->second;
    }
    std::u16string written = utf16;
    // Going backwards keeps the earlier offsets valid. Writing "HTML-ка" (7 units) over "хтмлка"
    // (6) first would shift every later range by one.
    for (auto it = planned.rbegin(); it != planned.rend(); ++it) {
        written.replace(it->range.location, it->range.length, it->with);
    }
    // With nothing planned the input bytes are returned as they came, without a round trip through
    // UTF-16.
    result.text = planned.empty() ? std::string(text) : platform::Text::toUtf8(written);
    return result;
}

} // namespace marlet::AcronymSnap
