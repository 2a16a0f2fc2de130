#include "clipboard/ClipboardHistoryStore.hpp"

#include "platform/foundation/Json.hpp"

#include <cerrno>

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

} // namespace

std::string encode(const std::vector<ClipboardItem>& items) {
    Json list = Json::array();
    for (const ClipboardItem& item : items) {
        list.push_back(
            {{"id", item.id}, {"text", item.text}, {"date", item.date.unix()}, {"pinned", item.pinned}});
    }
    return platform::dumpJson(list);
}

Decoded decode(std::string_view bytes) {
    Decoded decoded;
    auto parsed = platform::parseJson(bytes);
    if (!parsed || !parsed->is_array()) {
        decoded.unreadable = true;
        return decoded;
    }
    for (const Json& entry : *parsed) {
        if (auto item = decodeEntry(entry)) {
            decoded.items.push_back(std::move(*item));
        } else {
            ++decoded.dropped;
        }
    }
    return decoded;
}

platform::FileResult<std::filesystem::path> setAside(const std::filesystem::path& folder,
                                                     std::string_view stem, std::string_view bytes) {
    if (auto made = platform::Files::createPrivateFolder(folder); !made) {
        return std::unexpected(made.error());
    }
    for (int n = 1;; ++n) {
        const auto path = folder / (std::string(stem) + ".corrupt-" + std::to_string(n) + ".json");
        auto written = platform::Files::createPrivate(path, bytes);
        if (written) {
            return path;
        }
        if (written.error().code != EEXIST) {
            return std::unexpected(written.error());
        }
    }
}

} // namespace marlet::ClipboardHistoryStore
