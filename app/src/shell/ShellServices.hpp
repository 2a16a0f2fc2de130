#pragma once

#include <string>

namespace marlet {

// The runtime peer guard: watches for another running copy that owns a key tap.
class RuntimePeerGuard {
public:
    static RuntimePeerGuard& shared();
    void start();
    void stop();
};

// Launch at login.
namespace Autostart {
bool legacyAgentExists();
void migrateLegacyAgent();
void applyFirstLaunchDefault();
// "~/Library/LaunchAgents/com.marlet.agent.plist", whether or not it exists.
std::string agentFilePath();
} // namespace Autostart

// The installer disk image this build was copied from.
namespace InstallerVolume {
void scheduleCheck();
} // namespace InstallerVolume

// The floating build panel of developer builds.
class BuildPanelController {
public:
    static BuildPanelController& shared();
    void refresh();
};

// Keep-awake.
namespace StayAwake {
// Re-establishes keep-awake; true when a left-over sleep block that nothing will release was found.
bool restoreAtLaunch();
} // namespace StayAwake

// The app's main menu with its Edit menu.
namespace MarletEditMenu {
void install();
} // namespace MarletEditMenu

} // namespace marlet
