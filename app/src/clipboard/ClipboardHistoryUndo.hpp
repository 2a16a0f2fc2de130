#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "common/InterfaceText.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class MarletUndo;

// Clearing the clipboard history from the settings window, with an offer in its undo toast to bring
// the cleared entries back. Pinned entries survive a clear. Main thread.
namespace ClipboardHistoryUndo {

inline constexpr std::string_view kind = "clipboard-history";
inline constexpr double offerDuration = 5;

using Items = std::vector<ClipboardItem>;

// The list after undoing a clear: the entries copied since, then the snapshot's entries as they
// are now, without those unpinned or removed since and without texts copied again.
Items restoring(const Items& current, const Items& snapshot);
// The toast's text for the number of pinned entries kept.
InterfaceText message(std::size_t pinnedKept);
// Keeps only the pinned entries and offers to undo; false, with no offer, when nothing unpinned
// was there. A clear while the previous clear's offer shows undoes both at once.
bool clear(const Items& items, MarletUndo& undo, const std::function<Items()>& currentItems,
           const std::function<void(Items)>& install);

} // namespace ClipboardHistoryUndo
} // namespace marlet
