#pragma once

#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/window/MeetingsState.hpp"

namespace marlet {

// What the detail column does to the selected meeting: transcribe it here (again when forced), open
// a notes or summary tab and ask the cloud model for the file when it is missing, copy the open tab's
// file, reveal it and delete the meeting. The work runs off the main thread through `work`'s steps
// (the choice panel's: the after-stop wait, the transcription and the notes request) and changes the
// state only on the main queue, while the state lives.
struct MeetingDetailActions {
    MeetingsState& st;
    MeetingChoicePanel::Work work;

    void transcribe(const MeetingsState::Row& row, bool force) const;
    void makeResult(const MeetingsState::Row& row, MeetingNotes::Kind kind) const;
    void copyResult() const;
    void revealInFinder() const;
    void deleteSelected(const MeetingsState::Ask& ask = MeetingsState::askInDialog) const;

    // Whether the meeting is being recorded now.
    static bool isRecording(const MeetingsState::Row& row);
};

} // namespace marlet
