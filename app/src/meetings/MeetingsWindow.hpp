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
    // Shows the window on a meeting, at its transcript (no kind), notes or summary.
    void show(const MeetingStore::Folder& folder, std::optional<MeetingNotes::Kind> kind);
};

} // namespace marlet
