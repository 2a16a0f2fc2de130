#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "common/StoredList.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marlet {

// The stored form of the clipboard history: a JSON array of {"id", "text", "date", "pinned"}, most
// recent first, the date in seconds since 1970. Entries decode one by one, so one damaged entry
// costs only itself.
namespace ClipboardHistoryStore {

using Decoded = StoredList::Decoded<ClipboardItem>;

std::string encode(const std::vector<ClipboardItem>& items);
Decoded decode(std::string_view bytes);

// What each entry adds to the encoded list, counted without writing it and once per entry and pin,
// so that a copy costs a count of its own entry and not of the whole history, and a load writes
// nothing of what it parsed. An id names one text and date for as long as the entry lives; the
// text's length is checked too, for a damaged list that repeats an id.
class EntrySizes {
public:
    std::size_t of(const ClipboardItem& item);
    // Forgets every entry not in the list.
    void keepOnly(const std::vector<ClipboardItem>& items);

private:
    struct Measure {
        bool pinned = false;
        std::size_t textLength = 0;
        std::size_t size = 0;
    };
    std::unordered_map<std::string, Measure> measures_;
};

} // namespace ClipboardHistoryStore
} // namespace marlet
