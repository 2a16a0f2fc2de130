#pragma once

#include "design/Water.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The list row's mark of a meeting being recorded.
struct MeetingLiveMark {
    platform::Date started;
    Water w;

    platform::ui::View body() const;
};

} // namespace marlet
