#pragma once

#include "platform/runtime/Date.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>

namespace marlet {

// Least body: only the statistics members; the rest of the settings model is missing.
// The settings window's model.
class PrefsState {
public:
    explicit PrefsState(platform::Date now) : statsMonth(now) {}

    // The month the statistics page shows; its navigation writes it.
    platform::ui::Published<platform::Date> statsMonth;
    // Raised when statistics are switched on or off or change while the window is visible.
    platform::ui::Published<std::int64_t> statsRevision{0};
};

} // namespace marlet
