#include "meetings/MeetingsWindow.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

MeetingsWindow& MeetingsWindow::shared() {
    return platform::Platform::current().shared<MeetingsWindow>();
}

// Least body: the meetings window is not built yet.
void MeetingsWindow::show() {}

// Least body: the meetings window is not built yet, so there is no meeting to open it on.
void MeetingsWindow::show(const MeetingStore::Folder&, std::optional<MeetingNotes::Kind>) {}

} // namespace marlet
