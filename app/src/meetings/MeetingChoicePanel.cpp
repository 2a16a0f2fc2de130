#include "meetings/MeetingChoicePanel.hpp"

#include "common/Log.hpp"

namespace marlet::MeetingChoicePanel {

// Least body: the post-recording choice panel is not built yet; the offer is only logged.
void show(const std::filesystem::path& folder) {
    Log::write("meeting: recording ready «" + folder.filename().string() + "»");
}

} // namespace marlet::MeetingChoicePanel
