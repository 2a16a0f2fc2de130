/*
 * Respells text in another script, one character at a time, through one of three tables. The
 * tables are keyed by lower-case letters only, and mapped handles case for all of them. Characters
 * without an entry, such as digits, spaces and letters of other scripts, pass through unchanged.
 * Each table is built on first use and then shared read-only; its values are views of string
 * literals, which last as long as the program.
 */
#include "ScriptMaps.hpp"

#include "platform/foundation/Text.hpp"

#include <map>

namespace marlet::standins::whisper {

namespace {

using Map = std::map<char32_t, std::u32string_view>;

// No two Cyrillic letters share an Arabic one here, so words that differ in more than case stay
// different. Keep that when changing an entry.
const Map& cyrillicToArabic() {
    static const Map map = {
        {U'а', U"ا"}, {U'б', U"ب"}, {U'в', U"و"}, {U'г', U"غ"}, {U'д', U"د"}, {U'е', U"ه"}, {U'ё', U"ى"},
        {U'ж', U"ج"}, {U'з', U"ز"}, {U'и', U"ي"}, {U'й', U"ئ"}, {U'к', U"ك"}, {U'л', U"ل"}, {U'м', U"م"},
        {U'н', U"ن"}, {U'о', U"ع"}, {U'п', U"پ"}, {U'р', U"ر"}, {U'с', U"س"}, {U'т', U"ت"}, {U'у', U"ؤ"},
        {U'ф', U"ف"}, {U'х', U"خ"}, {U'ц', U"ص"}, {U'ч', U"چ"}, {U'ш', U"ش"}, {U'щ', U"ض"}, {U'ъ', U"ء"},
        {U'ы', U"ط"}, {U'ь', U"ة"}, {U'э', U"ح"}, {U'ю', U"ظ"}, {U'я', U"ث"}};
    return map;
}

// Several letters share a result, such as e, i and y, so the Latin spelling cannot be recovered. x
// becomes two letters.
const Map& latinToArabic() {
    static const Map map = {
        {U'a', U"ا"}, {U'b', U"ب"}, {U'c', U"ك"},  {U'd', U"د"}, {U'e', U"ي"}, {U'f', U"ف"}, {U'g', U"ج"},
        {U'h', U"ه"}, {U'i', U"ي"}, {U'j', U"ج"},  {U'k', U"ك"}, {U'l', U"ل"}, {U'm', U"م"}, {U'n', U"ن"},
        {U'o', U"و"}, {U'p', U"ب"}, {U'q', U"ق"},  {U'r', U"ر"}, {U's', U"س"}, {U't', U"ت"}, {U'u', U"و"},
        {U'v', U"ف"}, {U'w', U"و"}, {U'x', U"كس"}, {U'y', U"ي"}, {U'z', U"ز"}};
    return map;
}

// Results may be several letters long or empty, which is why the tables hold strings: "щ" gives
// "shch", and "объект" gives "obekt" because the hard sign vanishes.
const Map& cyrillicToLatin() {
    static const Map map = {{U'а', U"a"},  {U'б', U"b"},    {U'в', U"v"},  {U'г', U"g"},  {U'д', U"d"},
                            {U'е', U"e"},  {U'ё', U"yo"},   {U'ж', U"zh"}, {U'з', U"z"},  {U'и', U"i"},
                            {U'й', U"y"},  {U'к', U"k"},    {U'л', U"l"},  {U'м', U"m"},  {U'н', U"n"},
                            {U'о', U"o"},  {U'п', U"p"},    {U'р', U"r"},  {U'с', U"s"},  {U'т', U"t"},
                            {U'у', U"u"},  {U'ф', U"f"},    {U'х', U"kh"}, {U'ц', U"ts"}, {U'ч', U"ch"},
                            {U'ш', U"sh"}, {U'щ', U"shch"}, {U'ъ', U""},   {U'ы', U"y"},  {U'ь', U""},
                            {U'э', U"e"},  {U'ю', U"yu"},   {U'я', U"ya"}};
    return map;
}

// Each character through `map` by its lower-case form; an upper-case one gives its result with the
// first letter in upper case.
std::string mapped(std::string_view text, const Map& map) {
    std::u32string out;
    for (const char32_t c : platform::Text::codePoints(text)) {
        const auto lower =
            platform::Text::codePoints(platform::Text::lowercased(platform::Text::fromCodePoint(c)));
        // Lower-casing may turn one character into several; such a character has no single key and
        // is kept as it is.
        const auto it = lower.size() == 1 ? map.find(lower[0]) : map.end();
        if (it == map.end()) {
            out += c;
            continue;
        }
        std::u32string piece(it->second);
        // A difference from the lower-case form marks an upper-case letter. Only the first letter
        // of its result is raised, so "Щ" gives "Shch". The empty result of "Ъ" has no first
        // letter to read, hence the second test.
        if (lower[0] != c && !piece.empty()) {
            const auto upper = platform::Text::codePoints(
                platform::Text::uppercased(platform::Text::fromCodePoint(piece[0])));
            // Replaces by range because the upper-case form may be longer than one character.
            piece.replace(0, 1, std::u32string(upper.begin(), upper.end()));
        }
        out += piece;
    }
    return platform::Text::toUtf8(out);
}

} // namespace

std::string ScriptMaps::arabicFromCyrillic(std::string_view text) {
    return mapped(text, cyrillicToArabic());
}

std::string ScriptMaps::arabicFromLatin(std::string_view text) {
    return mapped(text, latinToArabic());
}

std::string ScriptMaps::latinFromCyrillic(std::string_view text) {
    return mapped(text, cyrillicToLatin());
}

} // namespace marlet::standins::whisper
