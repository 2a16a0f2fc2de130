/*
 * Converts text by finding the key behind each character on one language's layout and reading the
 * same key on the other's. Both languages are first resolved to key maps. If either is a dead-key
 * language, the text is spelt out as strokes and replayed against the target's dead keys;
 * otherwise it is mapped one character at a time. One character that cannot be mapped abandons the
 * whole conversion, so callers get a full result or none.
 */
#include "layout/LayoutMaps.hpp"

#include "common/Log.hpp"
#include "layout/DeadKeyTable.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemLayouts.hpp"

#include <vector>

namespace marlet::LayoutMaps {
namespace {

// Punctuation that has no key of its own on the source layout converts as its plain form would.
std::optional<std::string> folded(std::string_view character) {
    // Built once, on first use, and then only read. Keys are whole UTF-8 characters, so a lookup
    // needs one character as LayoutText::characters splits it, not a byte.
    static const LayoutText::Map<std::string> table{
        {"\u00AB", "\""}, {"\u00BB", "\""}, {"\u201C", "\""}, {"\u201D", "\""}, {"\u201E", "\""},
        {"\u201F", "\""}, {"\u2013", "-"},  {"\u2014", "-"},  {"\u2012", "-"},  {"\u2212", "-"},
        {"\u2018", "'"},  {"\u2019", "'"},  {"\u201A", "'"},
    };
    auto it = table.find(character);
    return it == table.end() ? std::nullopt : std::optional(it->second);
}

// The character's own key wins, and folding is tried only when there is none. A layout that has a
// key for "«" uses it; on one that lacks it, the key for the straight quote is taken instead.
std::optional<KLayout::Key> keyWithFolding(const KLayout& map, std::string_view character) {
    if (auto key = map.keyFor(character)) {
        return key;
    }
    std::optional<std::string> plain = folded(character);
    return plain ? map.keyFor(*plain) : std::nullopt;
}

std::shared_ptr<const KLayout> mapFor(std::string_view language) {
    std::optional<std::string> source = ManualInputSourceProfileV1::sourceIDForLanguage(language);
    return source ? SystemLayouts::keyMap(*source, language) : nullptr;
}

// None for a language without a source or without dead keys.
std::shared_ptr<const DeadKeyTable> deadKeysFor(std::string_view language) {
    std::optional<std::string> source = ManualInputSourceProfileV1::sourceIDForLanguage(language);
    if (!source) {
        return nullptr;
    }
    std::shared_ptr<const DeadKeyTable> table = LayoutLanguagePacks::deadKeyTable(*source);
    // An empty table becomes null, so callers test only the pointer. The table is dereferenced
    // first, which relies on deadKeyTable giving a table for every source.
    return table->empty() ? nullptr : table;
}

struct Keystroke {
    DeadKeyTable::Stroke stroke;
    // Holds the character as it stood in the text, before folding: "«" found through the quote key
    // keeps "«" here. It is none for letters and for strokes that come from a decomposition.
    std::optional<std::string> literal; // the non-letter the person typed with it
};

// One character gives one stroke when the source layout has a key for it, otherwise the sequence
// its dead keys need, so the result can be longer than the text. A character with neither gives
// none for the whole text.
std::optional<std::vector<Keystroke>> spell(std::string_view text, const KLayout& from,
                                            const DeadKeyTable* deadKeys) {
    std::vector<Keystroke> strokes;
    for (const std::string& c : LayoutText::characters(text)) {
        if (auto key = keyWithFolding(from, c)) {
            std::optional<std::string> literal = LayoutText::isLetter(c) ? std::nullopt : std::optional(c);
            strokes.push_back({{key->label, key->shifted}, literal});
            continue;
        }
        if (!deadKeys) {
            return std::nullopt;
        }
        auto sequence = deadKeys->decompose.find(c);
        if (sequence == deadKeys->decompose.end()) {
            return std::nullopt;
        }
        // No single stroke of a sequence stands for the typed character, so none of them carries a
        // literal.
        for (const DeadKeyTable::Stroke& stroke : sequence->second) {
            strokes.push_back({stroke, std::nullopt});
        }
    }
    return strokes;
}

std::optional<std::string> convertWithDeadKeys(std::string_view text, std::string_view fromLanguage,
                                               std::string_view toLanguage, const KLayout& from,
                                               const KLayout& to) {
    std::shared_ptr<const DeadKeyTable> fromTable = deadKeysFor(fromLanguage);
    std::shared_ptr<const DeadKeyTable> toTable = deadKeysFor(toLanguage);
    std::optional<std::vector<Keystroke>> strokes = spell(text, from, fromTable.get());
    if (!strokes) {
        return std::nullopt;
    }
    std::string out;
    // The index moves by two when a dead key joins the stroke after it, and by one otherwise. A
    // dead stroke is tried as a composed letter, then as the literal that was typed, then as any
    // other composition, and last as a plain key. Changing that order changes the output for
    // punctuation.
    for (std::size_t i = 0; i < strokes->size();) {
        const Keystroke& s = (*strokes)[i];
        if (toTable && toTable->dead.contains(s.stroke)) {
            std::optional<std::string> composed;
            // The last stroke has nothing to combine with, so it goes on with no composition.
            if (i + 1 < strokes->size() && !toTable->compose.empty()) {
                auto it = toTable->compose.find({s.stroke, (*strokes)[i + 1].stroke});
                if (it != toTable->compose.end()) {
                    composed = it->second;
                }
            }
            // A single composed letter beats the literal. If the target composes its apostrophe
            // key and "e" into "é", strokes for those two keys give "é" and both are used up.
            if (composed && LayoutText::characterCount(*composed) == 1 && LayoutText::isLetter(*composed)) {
                out += *composed;
                i += 2;
                continue;
            }
            // Typed punctuation that starts no letter is kept as it was, and the next stroke is
            // handled on its own.
            if (s.literal) {
                out += *s.literal;
                i += 1;
                continue;
            }
            if (composed) {
                out += *composed;
                i += 2;
                continue;
            }
        }
        // Reached by ordinary strokes, and by dead ones that have neither a composition nor a
        // literal.
        std::optional<std::string> typed = to.character({s.stroke.key, s.stroke.shift});
        if (!typed) {
            return std::nullopt;
        }
        out += *typed;
        i += 1;
    }
    return out;
}

} // namespace

std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to) {
    std::optional<KeyMaps> maps = keyMaps(from, to);
    return maps ? convert(text, from, to, *maps) : std::nullopt;
}

std::optional<KeyMaps> keyMaps(std::string_view from, std::string_view to) {
    // Refused in both directions before a map is looked up.
    if (from == "ar" || to == "ar") {
        return std::nullopt;
    }
    KeyMaps maps{mapFor(from), mapFor(to)};
    if (!maps.from || !maps.to) {
        return std::nullopt;
    }
    return maps;
}

std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to,
                                   const KeyMaps& maps) {
    // Both pointers in maps are dereferenced here or below, so they must be non-null, as keyMaps
    // ensures. The languages must be those the maps were resolved for, because they pick the
    // dead-key tables.
    const auto& deadKeyLanguages = LayoutLanguagePacks::deadKeyLanguages();
    if (deadKeyLanguages.contains(from) || deadKeyLanguages.contains(to)) {
        return convertWithDeadKeys(text, from, to, *maps.from, *maps.to);
    }
    std::string out;
    // The key carries its shift state across, so a shifted character reads the target's shifted
    // one. Empty text gives an empty string, not none.
    for (const std::string& c : LayoutText::characters(text)) {
        std::optional<KLayout::Key> key = keyWithFolding(*maps.from, c);
        std::optional<std::string> typed = key ? maps.to->character(*key) : std::nullopt;
        if (!typed) {
            return std::nullopt;
        }
        out += *typed;
    }
    return out;
}

std::optional<KLayout::Key> keyFor(std::string_view character, std::string_view language) {
    std::shared_ptr<const KLayout> map = mapFor(language);
    return map ? map->keyFor(character) : std::nullopt;
}

void logCapturedMaps() {
    std::string entries;
    for (std::string_view language : pairLanguages) {
        std::optional<std::string> source = ManualInputSourceProfileV1::sourceIDForLanguage(language);
        if (!source) {
            continue;
        }
        std::shared_ptr<const KLayout> map = SystemLayouts::keyMap(*source, language);
        // The two numbers are the sizes of the unshifted and shifted tables. A language with a
        // source but no map is still listed, while one without a source is left out.
        std::string entry = map ? std::string(language) + "=" + *source + " «" + map->name + "» " +
                                      std::to_string(map->base.size()) + "+" +
                                      std::to_string(map->shift.size()) + " keys"
                                : std::string(language) + " NOT CAPTURED (" + *source + ")";
        entries += (entries.empty() ? "" : ", ") + entry;
    }
    Log::write("layout/maps: captured from the system — " + entries);
}

} // namespace marlet::LayoutMaps
