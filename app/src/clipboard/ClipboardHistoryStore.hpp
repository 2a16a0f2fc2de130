#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "platform/foundation/Files.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The stored form of the clipboard history: a JSON array of {"id", "text", "date", "pinned"}, most
// recent first, the date in seconds since 1970. Entries decode one by one, so one damaged entry
// costs only itself.
namespace ClipboardHistoryStore {

struct Decoded {
    std::vector<ClipboardItem> items; // the entries that decode, in stored order
    std::size_t dropped = 0;          // the entries that do not
    bool unreadable = false;          // the value is not a JSON array at all
    bool damaged() const { return unreadable || dropped > 0; }
};

std::string encode(const std::vector<ClipboardItem>& items);
Decoded decode(std::string_view bytes);

// Keeps stored bytes that did not decode in a new private file "<stem>.corrupt-<n>.json" of
// `folder`, n the first number that names nothing yet.
platform::FileResult<std::filesystem::path> setAside(const std::filesystem::path& folder,
                                                     std::string_view stem, std::string_view bytes);

} // namespace ClipboardHistoryStore
} // namespace marlet
