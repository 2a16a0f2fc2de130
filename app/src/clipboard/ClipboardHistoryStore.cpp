/*
 * Turns the clipboard history into JSON bytes and back, one object per entry, and measures how
 * many bytes an entry takes in that form. Writing and measuring both go through encodeEntry, so a
 * measured size follows whatever is stored.
 */
#include "clipboard/ClipboardHistoryStore.hpp"

#include "platform/foundation/Json.hpp"

#include <algorithm>

namespace marlet::ClipboardHistoryStore {

namespace {

using platform::Json;

std::optional<ClipboardItem> decodeEntry(const Json& entry) {
    auto id = platform::jsonString(entry, "id");
    auto text = platform::jsonString(entry, "text");
    auto date = platform::jsonDouble(entry, "date");
    auto pinned = platform::jsonBool(entry, "pinned");
    // A field that cannot be read drops the entry; no default is put in its place.
    if (!id || !text || !date || !pinned) {
        return std::nullopt;
    }
    return ClipboardItem{std::move(*id), std::move(*text), platform::Date::fromUnix(*date), *pinned};
}

Json encodeEntry(const ClipboardItem& item) {
    return {{"id", item.id}, {"text", item.text}, {"date", item.date.unix()}, {"pinned", item.pinned}};
}

} // namespace

std::string encode(const std::vector<ClipboardItem>& items) {
    Json list = Json::array();
    for (const ClipboardItem& item : items) {
        list.push_back(encodeEntry(item));
    }
    return platform::dumpJson(list);
}

Decoded decode(std::string_view bytes) {
    return StoredList::decode(bytes, decodeEntry);
}

std::size_t EntrySizes::of(const ClipboardItem& item) {
    auto [at, added] = measures_.try_emplace(item.id);
    Measure& measure = at->second;
    // The check of added matters because a fresh Measure is unpinned with length 0: it would match
    // an unpinned empty text and answer size 0.
    if (added || measure.pinned != item.pinned || measure.textLength != item.text.size()) {
        // The extra 1 is the separating comma: entries of 100 and 50 bytes count 101 + 51 = 152,
        // list brackets left out.
        const std::size_t withComma = platform::dumpedJsonLength(encodeEntry(item)) + 1;
        measure = {item.pinned, item.text.size(), withComma};
    }
    return measure.size;
}

void EntrySizes::keepOnly(const std::vector<ClipboardItem>& items) {
    std::erase_if(measures_, [&items](const auto& measure) {
        return std::ranges::find(items, measure.first, &ClipboardItem::id) == items.end();
    });
}

} // namespace marlet::ClipboardHistoryStore
