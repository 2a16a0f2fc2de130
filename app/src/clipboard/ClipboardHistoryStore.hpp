#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "common/StoredList.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The stored form of the clipboard history: a JSON array of {"id", "text", "date", "pinned"}, most
// recent first, the date in seconds since 1970. Entries decode one by one, so one damaged entry
// costs only itself.
namespace ClipboardHistoryStore {

using Decoded = StoredList::Decoded<ClipboardItem>;

std::string encode(const std::vector<ClipboardItem>& items);
Decoded decode(std::string_view bytes);
// What one entry adds to the encoded list.
std::size_t encodedSize(const ClipboardItem& item);

} // namespace ClipboardHistoryStore
} // namespace marlet
