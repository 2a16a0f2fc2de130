#include "clipboard/PasteboardSnapshot.hpp"

#include "common/Log.hpp"

#include <algorithm>
#include <array>

namespace marlet::Paste {

namespace {

using platform::Pasteboard;
using platform::PasteboardItem;

// What is kept of an item from another device, in this order.
constexpr std::array<std::string_view, 6> remoteKeptTypes{Pasteboard::rtfdType, Pasteboard::rtfType,
                                                          Pasteboard::htmlType, Pasteboard::stringType,
                                                          Pasteboard::tiffType, Pasteboard::pngType};
// Types whose empty data is no data: an image or a file still being produced.
constexpr std::array<std::string_view, 3> emptyMeansMissing{Pasteboard::pngType, Pasteboard::tiffType,
                                                            Pasteboard::fileURLType};

struct ItemCopy {
    std::shared_ptr<PasteboardItem> copy = PasteboardItem::make();
    bool received = false;
    bool complete = true;
};

ItemCopy copyRemoteItem(PasteboardItem& item) {
    ItemCopy out;
    for (std::string_view type : remoteKeptTypes) {
        if (!item.hasType(std::string(type))) {
            continue;
        }
        auto data = item.data(std::string(type));
        if (data && !data->empty()) {
            out.copy->setData(std::string(type), *data);
            out.received = true;
        } else {
            out.complete = false;
        }
    }
    return out;
}

ItemCopy copyLocalItem(PasteboardItem& item) {
    ItemCopy out;
    std::vector<std::string> missing;
    for (const std::string& type : item.types()) {
        auto data = item.data(type);
        const bool emptyIsMissing = std::ranges::find(emptyMeansMissing, type) != emptyMeansMissing.end();
        if (!data || (data->empty() && emptyIsMissing)) {
            missing.push_back(type);
            continue;
        }
        out.copy->setData(type, *data);
        out.received = true;
    }
    const bool hasString = out.copy->hasType(std::string(Pasteboard::stringType));
    for (const std::string& type : missing) {
        if (!hasString || !Pasteboard::conformsToPlainText(type)) {
            out.complete = false;
        }
    }
    return out;
}

} // namespace

PasteboardSnapshot snapshotPasteboard(Pasteboard& pasteboard) {
    const std::int64_t changeCount = pasteboard.changeCount();
    PasteboardSnapshot snapshot;
    const auto items = pasteboard.items();
    if (items.empty()) {
        snapshot.isComplete = pasteboard.types().empty() && pasteboard.changeCount() == changeCount;
        return snapshot;
    }
    bool complete = true;
    for (const auto& item : items) {
        if (item->hasType(std::string(Pasteboard::remoteClipboardType))) {
            snapshot.remoteFound = true;
            ItemCopy copy = copyRemoteItem(*item);
            complete = complete && copy.complete;
            if (!copy.received) {
                Log::write("clipboard: copy from another device not fully read before replacing - cannot "
                           "restore it after paste");
                complete = false;
                continue;
            }
            snapshot.remotePreserved = true;
            snapshot.items.push_back(copy.copy);
            if (item->hasType(std::string(Pasteboard::fileURLType))) {
                complete = false;
            }
            continue;
        }
        ItemCopy copy = copyLocalItem(*item);
        complete = complete && copy.complete;
        if (copy.received) {
            snapshot.items.push_back(copy.copy);
        }
    }
    snapshot.isComplete = complete && pasteboard.changeCount() == changeCount;
    return snapshot;
}

PasteboardRestore restorePasteboard(Pasteboard& pasteboard,
                                    const std::vector<std::shared_ptr<PasteboardItem>>& items,
                                    std::optional<std::int64_t> expectedChangeCount, bool force) {
    if (pasteboardHasRemoteCopy(pasteboard)) {
        Log::write(
            "clipboard: restore cancelled - fresh copy from another device in the clipboard (Universal "
            "Clipboard)");
        return PasteboardRestore::remoteCopyWon;
    }
    if (!force && expectedChangeCount != pasteboard.changeCount()) {
        return PasteboardRestore::changedSince;
    }
    pasteboard.clearContents();
    if (!items.empty() && !pasteboard.writeObjects(items)) {
        return PasteboardRestore::writeFailed;
    }
    return PasteboardRestore::written;
}

bool pasteboardHasRemoteCopy(const Pasteboard& pasteboard) {
    return typesContain(Pasteboard::remoteClipboardType, pasteboard.types());
}

bool typesContain(std::string_view type, const std::vector<std::string>& types) {
    return std::ranges::find(types, type) != types.end();
}

} // namespace marlet::Paste
