/*
 * Switches launch at login through one of two mechanisms, chosen afresh on each call by whether
 * the legacy agent's plist exists: launchctl plus a stored flag when it does, the system login
 * item when it does not. Migration moves the plist aside, which by itself turns the other
 * functions over to the login item. A second stored flag records that the matter has been decided,
 * so the first-launch default is applied at most once. The local build is turned away before
 * anything is changed.
 */
#include "common/Autostart.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/PropertyList.hpp"

#include <unistd.h>

namespace marlet::Autostart {
namespace {

using Status = platform::LaunchServices::LoginItemStatus;

platform::LaunchServices& services() {
    return platform::Desktop::current().launchServices();
}

platform::Defaults& defaults() {
    return platform::Defaults::standard();
}

// The launchctl domain of the user's graphical session, such as "gui/501" for user id 501.
std::string userDomain() {
    return "gui/" + std::to_string(::getuid());
}

std::string legacyTarget() {
    return userDomain() + "/" + std::string(legacyLabel);
}

// Stays in the same folder, so setting the plist aside is a plain rename, and no longer ends in
// ".plist".
std::string backupPath() {
    return legacyAgentPath() + ".pre-smappservice";
}

void openSystemSettingsLoginItems() {
    platform::Desktop::current().workspace().openURL(std::string(loginItemsSettingsURL));
}

} // namespace

bool isEnabled() {
    if (AppIdentity::isLocal()) {
        return false;
    }
    if (legacyAgentExists()) {
        // With the legacy agent present, the stored flag is the answer, and a missing flag means
        // on.
        return defaults().boolValue(enabledKey).value_or(true);
    }
    // An item still waiting for approval counts as off.
    return services().loginItemStatus() == Status::enabled;
}

void setEnabled(bool enabled) {
    if (AppIdentity::isLocal()) {
        Log::write("autostart is unavailable in Marlet Local");
        return;
    }
    // Recorded before the outcome is known, so even a failed attempt keeps
    // applyFirstLaunchDefault() from acting later.
    markDecided();
    if (legacyAgentExists()) {
        (void)defaults().set(enabledKey, enabled);
        launchctl({enabled ? "enable" : "disable", legacyTarget()});
        Log::write(std::string("autostart (legacy): ") + (enabled ? "on" : "off"));
        return;
    }
    auto changed = enabled ? services().registerLoginItem() : services().unregisterLoginItem();
    // A failure is only logged; a caller that needs the real state has to ask isEnabled()
    // afterwards.
    if (!changed) {
        Log::write("autostart (SMAppService) error: " + changed.error());
    } else if (enabled && services().loginItemStatus() == Status::requiresApproval) {
        // Registration can succeed while macOS still withholds the launch until the person allows
        // it, so the settings pane is opened for them.
        openSystemSettingsLoginItems();
        Log::write("autostart: waiting for permission in System Settings → Login Items");
    } else {
        Log::write(std::string("autostart (SMAppService): ") + (enabled ? "on" : "off"));
    }
}

void markDecided() {
    (void)defaults().set(decidedKey, true);
}

// Only reads, leaving the decision unmarked. The comparisons are with optional values: a missing
// enabled flag passes, and only a stored false stops it; likewise only a stored true for completed
// onboarding does.
bool shouldEnableByDefault() {
    return !AppIdentity::isLocal() && !defaults().object(decidedKey) &&
           defaults().boolValue(enabledKey) != false &&
           defaults().boolValue(OnboardingMilestones::completedKey) != true;
}

void applyFirstLaunchDefault() {
    if (AppIdentity::isLocal() || defaults().object(decidedKey)) {
        return;
    }
    // Marked before the remaining checks, so a launch that stops at one of them, or fails to
    // register, is not followed by another try.
    markDecided();
    if (defaults().boolValue(enabledKey) == false ||
        defaults().boolValue(OnboardingMilestones::completedKey) == true || isEnabled()) {
        return;
    }
    if (legacyAgentExists()) {
        setEnabled(true);
        return;
    }
    // Only an item that was never registered is touched; one awaiting approval is left as it is.
    if (services().loginItemStatus() != Status::notRegistered) {
        return;
    }
    if (auto registered = services().registerLoginItem(); registered) {
        Log::write("autostart: enabled by default on first launch (status " +
                   std::to_string(static_cast<int>(services().loginItemStatus())) + ")");
    } else {
        Log::write("autostart: enabling by default failed: " + registered.error());
    }
}

bool legacyAgentExists() {
    return !AppIdentity::isLocal() && platform::Files::exists(legacyAgentPath());
}

std::string legacyAgentPath() {
    return (platform::Files::home() / "Library/LaunchAgents" / (std::string(legacyLabel) + ".plist")).string();
}

std::string agentFilePath() {
    return (platform::Files::home() / "Library/LaunchAgents" / agentPlistName).string();
}

// A plist that cannot be read or parsed, or has no KeepAlive value, answers false.
bool legacyAgentKeepAlive() {
    if (AppIdentity::isLocal()) {
        return false;
    }
    auto text = platform::Files::read(legacyAgentPath(), 1 << 20);
    auto plist = text ? platform::PropertyList::parse(*text) : std::nullopt;
    return plist && platform::jsonBool(*plist, "KeepAlive").value_or(false);
}

bool migrateLegacyAgent(const Print& print) {
    if (AppIdentity::isLocal()) {
        print("autostart migration is unavailable in Marlet Local");
        return false;
    }
    const std::string legacy = legacyAgentPath();
    if (!platform::Files::exists(legacy)) {
        print("migration not needed: no legacy agent (" + legacy + ")");
        return false;
    }
    (void)platform::Files::remove(backupPath());
    // Renamed rather than deleted, so the agent can be brought back if registration fails. If the
    // rename itself fails, nothing has been unloaded yet and the agent goes on as before.
    if (auto moved = platform::Files::rename(legacy, backupPath()); !moved) {
        print("could not set aside the legacy plist: " + moved.error().message());
        return false;
    }
    launchctl({"bootout", legacyTarget()});
    auto registered = services().registerLoginItem();
    // Undone in this order because bootstrap loads the agent from its original path, so the file
    // must be back there first.
    if (!registered) {
        (void)platform::Files::rename(backupPath(), legacy);
        launchctl({"bootstrap", userDomain(), legacy});
        print("SMAppService did not register (" + registered.error() + ") — legacy restored");
        return false;
    }
    // Pending approval still counts as migrated: the agent stays set aside and the result is true.
    if (services().loginItemStatus() == Status::requiresApproval) {
        openSystemSettingsLoginItems();
        print("left to do: allow Marlet in System Settings → Login Items (window open)");
    }
    print("done: autostart now via SMAppService; legacy set aside in " + backupPath());
    Log::write("autostart migrated: legacy → SMAppService");
    return true;
}

// Passes on the output alone; the calls above ignore it.
std::string launchctl(const std::vector<std::string>& arguments) {
    return services().runLaunchctl(arguments).output;
}

} // namespace marlet::Autostart
