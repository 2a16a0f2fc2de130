#include "meetings/window/MeetingDetail.hpp"

namespace marlet {

// Least body: the header, tab row and reading area are not built yet, so the column stays empty.
platform::ui::View MeetingDetail::body(platform::ui::Context&) const {
    return {};
}

} // namespace marlet
