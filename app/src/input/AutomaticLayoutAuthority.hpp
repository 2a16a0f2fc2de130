#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace marlet {

// Grants and later confirms each automatic input-source switch. None is granted while physical
// left Command is held, nor within a grace after its release or a focus change, and a grant is
// void once anything newer happened.
struct AutomaticLayoutAuthority {
    bool leftCommandDown = false;
    platform::Date suppressUntil{std::numeric_limits<double>::lowest()};
    std::int64_t generation = 0;
    std::optional<std::int64_t> pendingGeneration;
    std::optional<std::string> pendingExpectedSourceID;

    // Asked before a selection is scheduled; no generation means the selection is refused.
    std::optional<std::int64_t> begin(platform::Date now, std::optional<std::string> expectedSourceID);
    // Asked right before the scheduled selection is carried out.
    bool confirm(std::int64_t grantedGeneration, platform::Date now,
                 const std::optional<std::string>& currentSourceID);
    void setLeftCommand(bool down, platform::Date now, double grace);
    void suppress(platform::Date now, double seconds);
    void invalidate();

private:
    void extendSuppression(platform::Date until);
};

} // namespace marlet
