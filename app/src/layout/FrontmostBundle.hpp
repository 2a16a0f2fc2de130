#pragma once

#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace marlet {

// The bundle identifier of the frontmost application, asked of the workspace once and again only
// after the workspace announced an activation or a termination. Any thread.
class FrontmostBundle {
public:
    std::optional<std::string> bundleID();

private:
    struct Known {
        std::mutex lock;
        std::optional<std::optional<std::string>> bundleID;
        std::uint64_t changes = 0; // announcements so far: an answer read across one is not kept
    };

    void observe();

    std::shared_ptr<Known> known_ = std::make_shared<Known>();
    std::once_flag observing_;
    platform::NotificationCenter::Token activated_;
    platform::NotificationCenter::Token terminated_;
};

} // namespace marlet
