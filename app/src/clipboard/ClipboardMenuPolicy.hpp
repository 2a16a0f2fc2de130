#pragma once

#include "clipboard/ClipboardItem.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The list rules the status menu, the quick panel and the history popup share.
namespace ClipboardMenuPolicy {

inline constexpr std::size_t pinLimit = 10;

using Items = std::vector<ClipboardItem>;

// The pinned entries, then the unpinned ones, each in list order.
Items ordered(const Items& items);
// Unpinning is always allowed; pinning while fewer than `pinLimit` are pinned.
bool canPin(const ClipboardItem& item, const Items& items);
// An unpinned entry moves to the front; a pinned or missing one leaves the list as it is.
Items bringingToFront(const std::string& id, const Items& items);
// The entry an arrow selects in the ordered list: from nothing, down takes the first and up the
// last; from an entry, one step, stopping at either end.
std::optional<std::string> moving(const std::optional<std::string>& selected, int delta, const Items& items);
// 1 to 9: the entry's place among the first nine pinned entries.
std::optional<int> numberShortcut(const std::string& id, const Items& items);

// The pasteboard holds text that may be pasted without its formatting: a string, and nothing the
// history ignores (a concealed or transient item). An empty pasteboard holds none.
bool plainTextAvailable(const std::vector<std::string>& pasteboardTypes);
// The n-th pinned entry, for n from 1 to 9.
std::optional<ClipboardItem> numberedItem(int n, const Items& items);

} // namespace ClipboardMenuPolicy
} // namespace marlet
