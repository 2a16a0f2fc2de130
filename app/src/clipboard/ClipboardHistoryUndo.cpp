/*
 * Clears the unpinned history and builds the list an undo brings back. A clear installs the pinned
 * entries, then hands MarletUndo a snapshot and an action. That action merges the snapshot into
 * whatever the list holds when it runs, so later copies survive.
 */
#include "clipboard/ClipboardHistoryUndo.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "design/MarletUndo.hpp"

#include <algorithm>
#include <map>

namespace marlet::ClipboardHistoryUndo {

Items restoring(const Items& current, const Items& snapshot) {
    std::map<std::string, const ClipboardItem*> byID;
    for (const ClipboardItem& item : current) {
        byID.try_emplace(item.id, &item);
    }
    Items result;
    for (const ClipboardItem& item : current) {
        if (std::ranges::find(snapshot, item.id, &ClipboardItem::id) == snapshot.end()) {
            result.push_back(item);
        }
    }
    // Only this prefix, the entries absent from the snapshot, is searched for repeated texts, so
    // snapshot entries that share a text do not displace each other.
    const std::size_t copiedSince = result.size();
    auto copiedAgain = [&](const ClipboardItem& item) {
        return std::any_of(result.begin(), result.begin() + static_cast<long>(copiedSince),
                           [&](const ClipboardItem& fresh) { return fresh.text == item.text; });
    };
    // With current [N "x", P pinned] and snapshot [A "x", P, B "y"] the result is N, P, B, as A's
    // text was copied again. A snapshot entry that was pinned and is gone now was removed by
    // something other than a clear, so it stays out.
    for (const ClipboardItem& item : snapshot) {
        if (auto now = byID.find(item.id); now != byID.end()) {
            result.push_back(*now->second);
        } else if (!item.pinned && !copiedAgain(item)) {
            result.push_back(item);
        }
    }
    return result;
}

InterfaceText message(std::size_t pinnedKept) {
    if (pinnedKept < 1) {
        return TableText{"clipboard.cleared", "История буфера очищена"};
    }
    return InterfaceText(
        TableText{"clipboard.cleared.pinned", "История буфера очищена, закреплённые (%1$@) остались"},
        {std::to_string(pinnedKept)});
}

bool clear(const Items& items, MarletUndo& undo, const std::function<Items()>& currentItems,
           const std::function<void(Items)>& install) {
    if (std::ranges::all_of(items, &ClipboardItem::pinned)) {
        return false;
    }
    Items snapshot = items;
    if (undo.offer.get() && undo.offer.get()->kind == kind) {
        if (const auto* held = std::any_cast<Items>(&undo.held)) {
            snapshot = restoring(items, *held);
        }
    }
    Items pinned = ClipboardManager::pinnedItems(items);
    const std::size_t kept = pinned.size();
    install(std::move(pinned));
    // The callbacks are captured by value because the action runs after this function has
    // returned.
    undo.offerUndo(message(kept), std::string(kind), snapshot, offerDuration,
                   [currentItems, install, snapshot] { install(restoring(currentItems(), snapshot)); });
    return true;
}

} // namespace marlet::ClipboardHistoryUndo
