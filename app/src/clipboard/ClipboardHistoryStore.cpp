#include "clipboard/ClipboardHistoryStore.hpp"

#include "platform/foundation/Json.hpp"

namespace marlet::ClipboardHistoryStore {

namespace {

using platform::Json;

std::optional<ClipboardItem> decodeEntry(const Json& entry) {
    auto id = platform::jsonString(entry, "id");
    auto text = platform::jsonString(entry, "text");
    auto date = platform::jsonDouble(entry, "date");
    auto pinned = platform::jsonBool(entry, "pinned");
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

std::size_t encodedSize(const ClipboardItem& item) {
    return platform::dumpJson(encodeEntry(item)).size() + 1; // and its comma
}

Decoded decode(std::string_view bytes) {
    return StoredList::decode(bytes, decodeEntry);
}

} // namespace marlet::ClipboardHistoryStore
