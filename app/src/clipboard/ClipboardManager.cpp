/*
 * Lends the pasteboard out under a lease and gives its items back, and orders and pins the history
 * entries. A lease begins with a snapshot and an expected change count, each write checks and
 * advances that count, and ending the lease runs the restore. Change counts are what tell the
 * app's own writes from anyone else's: wherever they disagree, the pasteboard is left alone. The
 * lease object and preserved_ share one state, so dropping preserved_ does not lose the items.
 */
#include "clipboard/ClipboardManager.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <iterator>

namespace marlet {

struct ClipboardManager::PreservedPasteboardState {
    Token token;
    platform::Pasteboard* pasteboard = nullptr;
    Items items;
    // Empty means no write is allowed under this lease, and so nothing is restored either.
    std::optional<std::int64_t> expectedChangeCount;
    std::optional<std::int64_t> writtenChangeCount;
    bool wrote = false;
    RestoreGuard restoreGuard;
    // Filled by the restore action and read by endTemporaryLease; empty until the restore has run.
    std::optional<PasteboardRestore> outcome;
};

ClipboardManager& ClipboardManager::shared() {
    return platform::Platform::current().shared<ClipboardManager>();
}

// Least body: the history is not kept yet, so there is no poll and no change count to adopt.
void ClipboardManager::startPolling() {}

bool ClipboardManager::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

bool ClipboardManager::isMenuShortcutEnabled() {
    return platform::Defaults::standard().boolValue(menuShortcutEnabledKey).value_or(true);
}

ClipboardManager::Token ClipboardManager::beginTemporaryLease(platform::Pasteboard& pasteboard,
                                                              std::optional<Items> items,
                                                              std::int64_t changeCount, bool noExpectedCount,
                                                              RestoreGuard restoreGuard) {
    // Comes first because giving back an earlier lease's items can itself move the change count,
    // which is compared below.
    abandonLease();
    auto state = std::make_shared<PreservedPasteboardState>();
    state->pasteboard = &pasteboard;
    state->restoreGuard = std::move(restoreGuard);
    if (items) {
        state->items = std::move(*items);
    } else {
        PasteboardSnapshot own = Paste::snapshotPasteboard(pasteboard);
        state->items = std::move(own.items);
        // An incomplete snapshot could not give everything back, so the lease gets no expected
        // count and its writes are refused.
        if (!own.isComplete) {
            noExpectedCount = true;
        }
    }
    // If the items were read at count 41 and another write made it 42 before this point, the
    // expected count stays empty.
    if (!noExpectedCount && changeCount == pasteboard.changeCount()) {
        state->expectedChangeCount = changeCount;
    }
    // The action holds the state itself, so it still works after preserved_ has been reset or
    // points to a newer lease.
    state->token = lease_.acquire([state] { state->outcome = restore(*state); });
    preserved_ = state;
    return state->token;
}

PasteboardRestore ClipboardManager::restore(PreservedPasteboardState& state) {
    if (state.restoreGuard && state.restoreGuard()) {
        return PasteboardRestore::skippedByGuard;
    }
    if (!state.wrote || !state.writtenChangeCount) {
        return PasteboardRestore::nothingWritten;
    }
    // If the lease wrote count 42 and the person then copied, making it 43, their copy stays and
    // the old items are not put back.
    if (state.pasteboard->changeCount() != *state.writtenChangeCount) {
        return PasteboardRestore::changedSince;
    }
    return Paste::restorePasteboard(*state.pasteboard, state.items, state.writtenChangeCount, false);
}

bool ClipboardManager::writeUnderLease(const Token& token,
                                       const std::function<TemporaryPasteboardWrite()>& write) {
    if (!hasActiveLease(token) || !preserved_ || preserved_->token != token) {
        return false;
    }
    PreservedPasteboardState& state = *preserved_;
    // An empty expected count compares unequal to any number, so this test also refuses leases
    // that have none.
    if (state.pasteboard->changeCount() != state.expectedChangeCount) {
        return false;
    }
    const TemporaryPasteboardWrite result = write();
    // Set even when the write reports failure: it may have changed the pasteboard, and the restore
    // must still put the items back.
    state.wrote = true;
    state.writtenChangeCount =
        result.changeCount < 0 ? std::nullopt : std::optional<std::int64_t>(result.changeCount);
    // Moving the expectation on lets one lease write repeatedly: 41 expected, 42 written, then 42
    // expected. An unknown count empties it, which refuses later writes and makes the restore
    // answer nothingWritten.
    state.expectedChangeCount = state.writtenChangeCount;
    if (!state.writtenChangeCount || *state.writtenChangeCount != state.pasteboard->changeCount()) {
        return false;
    }
    return result.succeeded;
}

bool ClipboardManager::isLeaseUntouched(const Token& token) const {
    return hasActiveLease(token) && preserved_ && preserved_->token == token &&
           preserved_->pasteboard->changeCount() == preserved_->expectedChangeCount;
}

bool ClipboardManager::hasActiveLease(const Token& token) const {
    return lease_.isActive(token);
}

std::optional<PasteboardRestore> ClipboardManager::endTemporaryLease(const Token& token) {
    // This copy keeps the outcome readable after preserved_ is reset. A token from an older lease
    // does not match, so the newer lease's state stays in place.
    std::shared_ptr<PreservedPasteboardState> state = preserved_;
    if (state && state->token == token) {
        preserved_.reset();
    }
    if (!lease_.end(token) || !state || state->token != token) {
        return std::nullopt;
    }
    return state->outcome;
}

bool ClipboardManager::abandonLease() {
    // The lease's action keeps its own hold on the state, so endActive can still restore from it.
    preserved_.reset();
    return lease_.endActive();
}

bool ClipboardManager::isRemoteCopyInProgress(const platform::Pasteboard& pasteboard) {
    if (!Paste::pasteboardHasRemoteCopy(pasteboard)) {
        remoteCopySeen_.reset();
        return false;
    }
    const double now = platform::Clock::active().uptime();
    const std::int64_t changeCount = pasteboard.changeCount();
    // The window starts when a change count is first seen here and restarts for a new one. First
    // seen at uptime 1000, a copy counts as arriving until just before 1180.
    if (!remoteCopySeen_ || remoteCopySeen_->first != changeCount) {
        remoteCopySeen_ = {changeCount, now};
    }
    return now - remoteCopySeen_->second < remoteCopyWindow;
}

std::vector<ClipboardItem> ClipboardManager::menuItems() const {
    // Two passes keep each group's order: [a, B pinned, c, D pinned] gives [B, D, a, c].
    std::vector<ClipboardItem> ordered;
    std::ranges::copy_if(items_, std::back_inserter(ordered), &ClipboardItem::pinned);
    std::ranges::copy_if(items_, std::back_inserter(ordered),
                         [](const ClipboardItem& item) { return !item.pinned; });
    return ordered;
}

bool ClipboardManager::canPin(const ClipboardItem& item) const {
    // A pinned entry passes at once, so togglePin can unpin it even when the limit is reached.
    return item.pinned || std::ranges::count_if(items_, &ClipboardItem::pinned) < static_cast<long>(pinLimit);
}

// Least body: the history is neither trimmed nor saved yet.
void ClipboardManager::togglePin(const std::string& id) {
    auto item = std::ranges::find(items_, id, &ClipboardItem::id);
    if (item != items_.end() && canPin(*item)) {
        item->pinned = !item->pinned;
    }
}

// Least body: the history is not saved yet.
void ClipboardManager::bringToFront(const std::string& id) {
    auto item = std::ranges::find(items_, id, &ClipboardItem::id);
    if (item != items_.end()) {
        // Moves one entry and shifts those before it by one: bringing c forward in [a, b, c, d]
        // gives [c, a, b, d]. Its date and pin stay as they were.
        std::rotate(items_.begin(), item, item + 1);
    }
}

bool ClipboardManager::containsIgnoredType(const std::vector<std::string>& types) {
    static constexpr std::string_view ignored[] = {
        platform::Pasteboard::concealedType, platform::Pasteboard::transientType,
        "org.nspasteboard.AutoGeneratedType", platform::Pasteboard::remoteClipboardType};
    // One marker is enough, whatever other types stand beside it; names must match exactly.
    return std::ranges::any_of(
        types, [](const std::string& type) { return std::ranges::find(ignored, type) != std::end(ignored); });
}

} // namespace marlet
