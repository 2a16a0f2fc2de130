#pragma once

#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/PasteboardItem.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// A copy of the pasteboard's items taken before it is borrowed, and whether the copy could bring
// everything back.
struct PasteboardSnapshot {
    std::vector<std::shared_ptr<platform::PasteboardItem>> items;
    bool remoteFound = false;     // an item came from another device
    bool remotePreserved = false; // an item from another device yielded data
    bool isComplete = true;       // everything copied in full, and nobody wrote meanwhile
};

// How a giving back ended: written, or why the person's items were not put back.
enum class PasteboardRestore {
    written,
    skippedByGuard,
    nothingWritten,
    changedSince,
    remoteCopyWon,
    writeFailed
};

// Taking and giving back the person's pasteboard. Main thread.
namespace Paste {

// Reads only.
PasteboardSnapshot snapshotPasteboard(platform::Pasteboard& pasteboard);
// Writes the items back when forced or when the change count is still the expected one; a fresh
// copy from another device is never overwritten.
PasteboardRestore restorePasteboard(platform::Pasteboard& pasteboard,
                                    const std::vector<std::shared_ptr<platform::PasteboardItem>>& items,
                                    std::optional<std::int64_t> expectedChangeCount, bool force);
bool pasteboardHasRemoteCopy(const platform::Pasteboard& pasteboard);
bool typesContain(std::string_view type, const std::vector<std::string>& types);

} // namespace Paste
} // namespace marlet
