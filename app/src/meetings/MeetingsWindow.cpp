#include "meetings/MeetingsWindow.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

MeetingsWindow& MeetingsWindow::shared() {
    return platform::Platform::current().shared<MeetingsWindow>();
}

// Least body: the meetings window is not built yet.
void MeetingsWindow::show() {}

} // namespace marlet
