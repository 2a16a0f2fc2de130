/*
 * Gives launch code bodies it can call with no effect: the actions are empty and the queries
 * answer false. Both shared() accessors take their instance from the current Platform, so its
 * lifetime is tied to that object and not to a static here.
 */
#include "shell/ShellServices.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

// These shell services are not built yet: each starts nothing and finds nothing left over.
RuntimePeerGuard& RuntimePeerGuard::shared() {
    return platform::Platform::current().shared<RuntimePeerGuard>();
}
void RuntimePeerGuard::start() {}
void RuntimePeerGuard::stop() {}

bool Autostart::legacyAgentExists() {
    return false;
}
void Autostart::migrateLegacyAgent() {}
void Autostart::applyFirstLaunchDefault() {}

// Joins the path from the home folder without touching the disk.
std::string Autostart::agentFilePath() {
    return (platform::Files::home() / "Library/LaunchAgents/com.marlet.agent.plist").string();
}

void InstallerVolume::scheduleCheck() {}

BuildPanelController& BuildPanelController::shared() {
    return platform::Platform::current().shared<BuildPanelController>();
}
void BuildPanelController::refresh() {}

bool StayAwake::restoreAtLaunch() {
    return false;
}

void MarletEditMenu::install() {}

} // namespace marlet
