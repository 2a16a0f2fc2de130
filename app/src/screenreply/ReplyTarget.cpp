/*
 * Takes a snapshot of the frontmost application as the place a reply will go, and later tells
 * whether that process still runs. This process and a few system applications give no target.
 */
#include "screenreply/ReplyTarget.hpp"

#include "common/Localization.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"

#include <array>
#include <string_view>

namespace marlet {

// The whole identifier must match, letter case included.
bool ReplyTarget::isExcluded(const std::string& bundleID) {
    static constexpr std::array<std::string_view, 3> excluded{
        "com.apple.SecurityAgent", "com.apple.loginwindow", "com.apple.systemuiserver"};
    for (auto id : excluded) {
        if (bundleID == id) {
            return true;
        }
    }
    return false;
}

std::optional<ReplyTarget> ReplyTarget::captureFrontmost() {
    auto& workspace = platform::Desktop::current().workspace();
    const auto front = workspace.frontmostApplication();
    if (!front || front->pid == workspace.currentApplication().pid) {
        return std::nullopt;
    }
    ReplyTarget target;
    target.pid = front->pid;
    // Filled in before the exclusion check, so that an application without an identifier still
    // gets a non-empty one.
    target.bundleID = front->bundleIdentifier.value_or("pid." + std::to_string(front->pid));
    if (isExcluded(target.bundleID)) {
        return std::nullopt;
    }
    target.appName = front->localizedName.value_or(Localization::string("reply.app.unknown", "Приложение"));
    return target;
}

// Only the pid is looked up; the stored identifier and name play no part.
bool ReplyTarget::isRunning(const ReplyTarget& target) {
    const auto running = platform::Desktop::current().workspace().runningApplication(target.pid);
    return running && !running->isTerminated;
}

} // namespace marlet
