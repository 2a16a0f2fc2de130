/*
 * Builds two meeting rows through the app's own `Meta` and `make` calls, with every time counted
 * from one fixed midnight so that the rows do not depend on the day of the run.
 */
#include "tools/render-windows/SceneMeetingRows.hpp"

#include "platform/runtime/Date.hpp"

#include <string>

namespace marlet::tools {

std::vector<QuickMeetingItem> sceneMeetingRows() {
    const platform::Date today = platform::Date::fromUnix(1772668800.0); // 2026-03-05 00:00 UTC
    struct Meeting {
        const char* folder;
        const char* title;
        const char* app;
        double startsAt; // hours after midnight, in UTC
        double seconds;
    };
    std::vector<QuickMeetingItem> rows;
    // Yesterday is a negative offset: 16.5 - 24 is -7.5 hours, which is 16:30 the day before.
    for (const Meeting& m : {Meeting{"2026-03-05 10-00", "Design review", "Zoom", 10, 24 * 60},
                             Meeting{"2026-03-04 16-30", "Client call", "Teams", 16.5 - 24, 41 * 60}}) {
        MeetingStore::Meta meta = MeetingStore::Meta::fresh(today + m.startsAt * 3600, std::string(m.app));
        meta.title = m.title;
        meta.seconds = m.seconds;
        // Noon of the fixed day is passed as the current time.
        rows.push_back(QuickMeetingItem::make({std::string("/meetings/") + m.folder}, meta,
                                              {.transcribed = true, .hasAudio = true}, today + 12 * 3600));
    }
    return rows;
}

} // namespace marlet::tools
