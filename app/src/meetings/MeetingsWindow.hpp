#pragma once

#include "meetings/MeetingNotes.hpp"
#include "meetings/store/MeetingStore.hpp"

#include <optional>

namespace marlet {

// The meetings window. Main thread.
class MeetingsWindow {
public:
    static MeetingsWindow& shared();
    // Shows the window with no meeting selected.
    void show();
    // Selects and reveals the meeting, when one is given, and brings the window to the front.
    void show(const std::optional<MeetingStore::Folder>& folder, std::optional<MeetingNotes::Kind> kind);
    // The meeting last asked for.
    const std::optional<MeetingStore::Folder>& selectedFolder() const { return selectedFolder_; }

private:
    std::optional<MeetingStore::Folder> selectedFolder_;
};

} // namespace marlet
