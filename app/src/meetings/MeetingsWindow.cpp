#include "meetings/MeetingsWindow.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

MeetingsWindow& MeetingsWindow::shared() {
    return platform::Platform::current().shared<MeetingsWindow>();
}

// Least body: the meetings window is not built yet; a showing only keeps the meeting asked for.
void MeetingsWindow::show() {}
void MeetingsWindow::show(const std::optional<MeetingStore::Folder>& folder, std::optional<MeetingNotes::Kind>) {
    if (folder) {
        selectedFolder_ = folder;
    }
}

} // namespace marlet
