#include "clipboard/ClipboardMenuPolicy.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "clipboard/PasteboardSnapshot.hpp"
#include "platform/desktop/Pasteboard.hpp"

#include <algorithm>
#include <iterator>

namespace marlet::ClipboardMenuPolicy {

namespace {

constexpr int numberedPins = 9;

Items pinned(const Items& items) {
    Items out;
    std::ranges::copy_if(items, std::back_inserter(out), &ClipboardItem::pinned);
    return out;
}

} // namespace

Items ordered(const Items& items) {
    Items out = pinned(items);
    std::ranges::copy_if(items, std::back_inserter(out),
                         [](const ClipboardItem& item) { return !item.pinned; });
    return out;
}

bool canPin(const ClipboardItem& item, const Items& items) {
    return item.pinned || std::ranges::count_if(items, &ClipboardItem::pinned) < static_cast<long>(pinLimit);
}

Items bringingToFront(const std::string& id, const Items& items) {
    Items out = items;
    auto entry = std::ranges::find(out, id, &ClipboardItem::id);
    if (entry != out.end() && !entry->pinned) {
        std::rotate(out.begin(), entry, entry + 1);
    }
    return out;
}

std::optional<std::string> moving(const std::optional<std::string>& selected, int delta, const Items& items) {
    const Items list = ordered(items);
    if (list.empty()) {
        return std::nullopt;
    }
    auto at = selected ? std::ranges::find(list, *selected, &ClipboardItem::id) : list.end();
    if (at == list.end()) {
        return delta < 0 ? list.back().id : list.front().id;
    }
    const long last = static_cast<long>(list.size()) - 1;
    const long next = std::clamp(std::distance(list.begin(), at) + delta, 0L, last);
    return list[static_cast<std::size_t>(next)].id;
}

std::optional<int> numberShortcut(const std::string& id, const Items& items) {
    const Items pins = pinned(items);
    auto at = std::ranges::find(pins, id, &ClipboardItem::id);
    const long place = std::distance(pins.begin(), at);
    if (at == pins.end() || place >= numberedPins) {
        return std::nullopt;
    }
    return static_cast<int>(place) + 1;
}

std::optional<ClipboardItem> numberedItem(int n, const Items& items) {
    const Items pins = pinned(items);
    if (n < 1 || n > numberedPins || static_cast<std::size_t>(n) > pins.size()) {
        return std::nullopt;
    }
    return pins[static_cast<std::size_t>(n) - 1];
}

bool plainTextAvailable(const std::vector<std::string>& pasteboardTypes) {
    return Paste::typesContain(platform::Pasteboard::stringType, pasteboardTypes) &&
           !ClipboardManager::containsIgnoredType(pasteboardTypes);
}

} // namespace marlet::ClipboardMenuPolicy
