/*
 * Turns a storage item and the current action flags into what its row shows: status, size, buttons
 * and the delete dialog. The functions keep no state and change nothing, so a row is refreshed by
 * calling them again. For the buttons an empty optional means that no button is shown, while false
 * means one that is shown but disabled.
 */
#include "models/ModelManagerRows.hpp"

#include <numeric>

namespace marlet::ModelManagerRows {
namespace {

using RecognitionStorage::Protection;

V4Text protectionLine(Protection protection) {
    switch (protection) {
    case Protection::dictation:
        return V4Text("Used for dictation");
    case Protection::fallback:
        return V4Text("Dictation fallback");
    case Protection::meeting:
        return V4Text("Used for meetings");
    case Protection::liveText:
        return V4Text("Used for live typing");
    case Protection::shared:
        return V4Text("External copy · can’t be deleted here");
    case Protection::busy:
        return V4Text("Wait for the download to finish");
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets the
    // compiler warn when a new protection has no line.
    return V4Text("Downloaded");
}

// The format's one "%@" is the size.
V4Text withBytes(const V4Text& format, std::int64_t bytes) {
    return format.filled({RecognitionStorage::formatBytes(bytes)});
}

bool rowActionsAllowed(const Actions& actions) {
    return actions.modelsEnabled && !actions.nativePilotBusy;
}

} // namespace

// The first match wins, so the order is the rule. A protected item with 0 bytes reads "Not
// downloaded", and one gone from the catalogue says so even while in use. Bytes on disk without
// protection or a finished download, say 500 bytes of a partial file, read "Model not ready".
V4Text statusLine(const RecognitionStorage::Item& item) {
    if (!item.downloadAvailable) {
        return V4Text("Not supported in this version");
    }
    if (!item.canRedownload) {
        return V4Text("No longer downloadable in Marlet");
    }
    if (item.bytes == 0) {
        return V4Text("Not downloaded");
    }
    if (item.protection) {
        return protectionLine(*item.protection);
    }
    if (item.downloaded) {
        return V4Text("Downloaded");
    }
    return item.bytes > 0 ? V4Text("Model not ready") : V4Text("Not downloaded");
}

std::string sizeLine(const RecognitionStorage::Item& item) {
    if (item.bytes < 1) {
        return V4Text("Download size: %@").filled({item.downloadSize}).resolved();
    }
    return withBytes(V4Text("On disk: %@"), item.bytes).resolved();
}

// A selected model that is on disk keeps its Select button, but disabled. One that is selected but
// missing can still be downloaded. The streaming row has nothing to select, so its button
// disappears once it is downloaded.
std::optional<Button> firstButton(const RecognitionStorage::Item& item, const Actions& actions) {
    bool allowed = item.downloadAvailable && rowActionsAllowed(actions);
    if (item.modelID) {
        bool inUse = *item.modelID == actions.selectedModelID && item.downloaded;
        return Button{item.downloaded ? FirstButton::select : FirstButton::downloadAndSelect,
                      allowed && !inUse};
    }
    if (item.id == RecognitionStorage::streamingRowID && !item.downloaded) {
        return Button{FirstButton::download, allowed};
    }
    return std::nullopt;
}

// Nothing on disk means no delete button at all; a protected or busy item keeps a disabled one.
std::optional<bool> deleteEnabled(const RecognitionStorage::Item& item, const Actions& actions) {
    if (item.bytes < 1) {
        return std::nullopt;
    }
    return item.isDeletable() && rowActionsAllowed(actions);
}

V4Text firstButtonTitle(FirstButton kind) {
    switch (kind) {
    case FirstButton::select:
        return V4Text("Select");
    case FirstButton::downloadAndSelect:
        return V4Text("Download and select");
    case FirstButton::download:
        return V4Text("Download");
    }
    return V4Text("Select");
}

std::string totalLine(const std::vector<RecognitionStorage::Item>& items) {
    // The starting value sets the type of the sum: a plain 0 would add up in int and overflow on
    // models of several gigabytes. An empty list gives 0.
    std::int64_t total = std::accumulate(items.begin(), items.end(), std::int64_t{0},
                                         [](std::int64_t sum, const auto& item) { return sum + item.bytes; });
    return withBytes(V4Text("Models on disk: %@"), total).resolved();
}

std::string deleteMessage(const RecognitionStorage::Item& item) {
    V4Text body =
        item.canRedownload
            ? withBytes(V4Text("The model uses %@. You can download it again."), item.bytes)
            : withBytes(V4Text("The file uses %@. It is not in Marlet’s catalog. Restoring it requires "
                               "manually replacing the file."),
                        item.bytes);
    return item.title + "\n" + body.resolved();
}

MarletDialogSpecification deleteDialog(const RecognitionStorage::Item& item) {
    // The lambda keeps its own copy of the item, so the message does not depend on the caller's
    // reference staying valid.
    return MarletDialogSpecification::fromButtons(
        V4Text("Delete model?"), "trash", {InterfaceText::written([item] { return deleteMessage(item); })},
        {{"delete", V4Text("Delete"), MarletDialogRole::destructive},
         {"cancel", V4Text("Cancel"), MarletDialogRole::cancel}});
}

} // namespace marlet::ModelManagerRows
