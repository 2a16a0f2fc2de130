/*
 * Reads a stored JSON list entry by entry and puts the bytes of a damaged one aside. The list is
 * first split into raw parts and each part is parsed alone, so a bad entry is counted instead of
 * failing the whole list.
 */
#include "common/StoredList.hpp"

#include "common/Log.hpp"
#include "common/UnreadableSetting.hpp"

#include <string>

namespace marlet::StoredList {

Entries parse(std::string_view bytes) {
    Entries entries;
    auto container = platform::splitJsonContainer(bytes);
    // A JSON object also splits into parts, but it is not a list and counts as unreadable.
    if (!container || container->isObject) {
        entries.unreadable = true;
        return entries;
    }
    for (const auto& part : container->parts) {
        if (auto entry = platform::parseJson(part.value)) {
            entries.parsed.push_back(std::move(*entry));
        } else {
            ++entries.unparsed;
        }
    }
    return entries;
}

std::optional<std::filesystem::path> setAside(std::string_view area, std::string_view what,
                                              std::string_view key, std::string_view bytes,
                                              const Damage& damage) {
    const std::string line = std::string(area) + ": ⚠ stored " + std::string(what) + " damaged: " +
                             (damage.unreadable ? std::string("not a list, nothing kept")
                                                : std::to_string(damage.kept) + " kept, " +
                                                      std::to_string(damage.dropped) + " dropped");
    // The bytes are kept before anything is logged, so a single line can tell both the damage and
    // where the bytes went.
    auto kept = UnreadableSetting::keepBytes(key, bytes);
    if (!kept) {
        Log::write(line + " - it could not be set aside: " + kept.error());
        return std::nullopt;
    }
    Log::write(line + " - set aside as " + kept->filename().string());
    return *kept;
}

} // namespace marlet::StoredList
