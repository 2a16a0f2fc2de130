#pragma once

#include <string>
#include <vector>

namespace marlet {

// The rate limit of the requests that ask every application to check this process again: at most
// one per second and twelve per rolling hour.
struct AXRecheckBudget {
    static constexpr double minimumInterval = 1.0; // seconds between two requests
    static constexpr int perHour = 12;
    static constexpr double hour = 3600;

    std::vector<double> sent; // system-uptime seconds of the posts, oldest first

    // Forgets posts an hour old or older; allows and records `now` unless the hour is full or the
    // last post is less than a second ago.
    bool allow(double now);

    // How a refusal is described in the log.
    static std::string overBudget();
};

} // namespace marlet
