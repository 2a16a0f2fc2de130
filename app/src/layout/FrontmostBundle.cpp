#include "layout/FrontmostBundle.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet {

std::optional<std::string> FrontmostBundle::bundleID() {
    std::call_once(observing_, [this] { observe(); });
    std::uint64_t seen = 0;
    {
        std::lock_guard lock(known_->lock);
        if (known_->bundleID) {
            return *known_->bundleID;
        }
        seen = known_->changes;
    }
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    std::optional<std::string> id = front ? front->bundleIdentifier : std::nullopt;
    std::lock_guard lock(known_->lock);
    if (known_->changes == seen) {
        known_->bundleID = id;
    }
    return id;
}

void FrontmostBundle::observe() {
    auto& workspace = platform::Desktop::current().workspace();
    auto forget = [weak = std::weak_ptr<Known>(known_)](const platform::Notification&) {
        if (auto known = weak.lock()) {
            std::lock_guard lock(known->lock);
            known->bundleID.reset();
            ++known->changes;
        }
    };
    activated_ = workspace.notificationCenter().observe(
        std::string(platform::Workspace::didActivateApplication), forget, &workspace);
    terminated_ = workspace.notificationCenter().observe(
        std::string(platform::Workspace::didTerminateApplication), forget, &workspace);
}

} // namespace marlet
