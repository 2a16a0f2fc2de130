#include "meetings/window/MeetingLiveMark.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

// Least body: the mark's running duration, renewed every 30 s, is not built yet; it only says that
// the meeting is being recorded.
platform::ui::View MeetingLiveMark::body() const {
    return platform::ui::Text(Localization::string("meetings.live.mark", "идёт запись"))
        .font(F::system11())
        .foreground(w.accent())
        .lineLimit(1);
}

} // namespace marlet
