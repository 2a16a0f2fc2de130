// What the log sanitizer learns of this Mac before it reads a line.
#include "feedback/FeedbackBundleInfo.hpp"
#include "feedback/FeedbackDiagnosticReportGathering.hpp"
#include "feedback/FeedbackLogSanitizer.hpp"
#include "feedback/FeedbackLogSanitizerPatterns.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Files.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Files;
using Patterns = FeedbackLogSanitizerPatterns;

// The full name comes before the account name. An empty one is left out, so the list can hold two
// names, one or none.
std::vector<std::string> macUserNames() {
    const auto names = platform::Desktop::current().systemNames().names();
    std::vector<std::string> found;
    for (const auto& name : {names.fullUserName, names.userName}) {
        if (!name.empty()) {
            found.push_back(name);
        }
    }
    return found;
}

std::vector<std::string> macComputerNames() {
    const auto names = platform::Desktop::current().systemNames().names();
    std::vector<std::string> found;
    if (names.computerName && !names.computerName->empty()) {
        found.push_back(*names.computerName);
    }
    // The form with ".local" goes in ahead of the bare name it contains: a host name "studio" adds
    // "studio.local" and then "studio". An absent or empty host name adds neither.
    if (names.localHostName && !names.localHostName->empty()) {
        found.push_back(*names.localHostName + ".local");
        found.push_back(*names.localHostName);
    }
    return found;
}

// The mounted volumes the file manager shows; the system's hidden ones are left out.
std::vector<std::string> macVolumeNames() {
    const auto mounts = platform::Desktop::current().volumes().mounted();
    std::vector<std::string> names;
    // A failed read of the mounts counts as no mounts, so the context is still made, with an empty
    // list.
    for (const auto& mount : mounts.value_or(std::vector<platform::Volumes::Mount>{})) {
        // The prefix leaves out volumes mounted elsewhere, such as the one at "/". What stays is
        // the last part of the mount point, so "/Volumes/Backup" gives "Backup".
        if (mount.mountPoint.starts_with("/Volumes/") && (mount.flags & platform::Volumes::dontBrowse) == 0) {
            names.push_back(fs::path(mount.mountPoint).filename().string());
        }
    }
    return names;
}

std::vector<std::string> macMeetingNames(const fs::path& root) {
    std::vector<std::string> names;
    // Files and folders directly under the root both count, and nothing below them is read. A root
    // that can't be listed gives no names.
    for (const auto& name : Files::list(root).value_or(std::vector<std::string>{})) {
        if (!name.starts_with(".")) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<FeedbackLogSanitizer::App> macRunningApps() {
    std::vector<FeedbackLogSanitizer::App> apps;
    for (const auto& running : platform::Desktop::current().workspace().runningApplications()) {
        // Processes without a bundle, or whose bundle folder has another extension, get no record
        // here. The comparison is exact, so only a lower-case ".app" passes.
        if (!running.bundlePath || fs::path(*running.bundlePath).extension() != ".app") {
            continue;
        }
        apps.push_back(FeedbackLogSanitizer::App::fromBundle(*running.bundlePath, running.bundleIdentifier,
                                                             running.localizedName));
    }
    return apps;
}

// Gives nothing when the key is missing or holds something other than a string, so the caller can
// fall through to its next source.
std::optional<std::string> infoText(const platform::Json& info, const char* key) {
    const auto found = info.find(key);
    return found != info.end() && found->is_string() ? std::optional(found->get<std::string>())
                                                     : std::nullopt;
}

} // namespace

std::string FeedbackLogSanitizer::Context::defaultHomeDirectory() {
    return Files::home().string();
}

FeedbackLogSanitizer::Context FeedbackLogSanitizer::Context::current(std::set<std::string> keptQuotes,
                                                                     const fs::path& meetingsRootPath) {
    Context context;
    context.homeDirectory = defaultHomeDirectory();
    context.userNames = macUserNames();
    context.computerNames = macComputerNames();
    context.volumeNames = macVolumeNames();
    context.meetingNames = macMeetingNames(meetingsRootPath);
    context.audioDevices = FeedbackDiagnosticReport::audioDevices();
    context.apps = macRunningApps();
    // Appended after the running applications, which keeps the order the context promises. Nothing
    // is merged here.
    std::ranges::move(installedApps(applicationFolders()), std::back_inserter(context.apps));
    context.keptQuotes = std::move(keptQuotes);
    // Gives an application outside the list a second chance: its bundle is looked up by identifier
    // when the resolver is called. The technology function keeps its default.
    context.resolveBundleID = installedApp;
    return context;
}

FeedbackLogSanitizer::App FeedbackLogSanitizer::App::fromBundle(const fs::path& url,
                                                                std::optional<std::string> bundleID,
                                                                std::optional<std::string> name) {
    const platform::Json info = FeedbackBundleInfo::read(url);
    App app;
    // The order sets the order of the names: the caller's, the display name, the bundle name, then
    // the folder without its extension. The last needs no Info dictionary, so a bundle without a
    // readable one can still get a name.
    for (const auto& candidate : {name, infoText(info, "CFBundleDisplayName"), infoText(info, "CFBundleName"),
                                  std::optional(url.stem().string())}) {
        if (!candidate) {
            continue;
        }
        std::string clean = Patterns::trimmedOfBlanksAndMarks(*candidate);
        // Compared after trimming and with exact letter case. A given "Notes", a bundle name "
        // Notes" and a folder "Notes.app" leave one entry, while "notes" would be a second.
        if (!clean.empty() && std::ranges::find(app.names, clean) == app.names.end()) {
            app.names.push_back(std::move(clean));
        }
    }
    // The caller's identifier wins, and the Info dictionary is asked only when none was given.
    app.bundleID = bundleID ? std::move(bundleID) : infoText(info, "CFBundleIdentifier");
    app.bundleURL = url;
    return app;
}

// Taken afresh on each call, as the home and the system's root are the platform's.
std::vector<fs::path> FeedbackLogSanitizer::applicationFolders() {
    // The Utilities folders need entries of their own, because the search doesn't go down into
    // subfolders.
    return {
        Files::systemPath("/Applications"),
        Files::systemPath("/Applications/Utilities"),
        Files::systemPath("/System/Applications"),
        Files::systemPath("/System/Applications/Utilities"),
        Files::systemPath("/System/Library/CoreServices"),
        Files::home() / "Applications",
    };
}

std::vector<FeedbackLogSanitizer::App>
FeedbackLogSanitizer::installedApps(const std::vector<fs::path>& folders) {
    std::vector<App> apps;
    for (const auto& folder : folders) {
        auto entries = Files::list(folder);
        // A folder that is absent or can't be listed is passed over, and the others still count.
        if (!entries) {
            continue;
        }
        for (const auto& entry : *entries) {
            if (entry.ends_with(".app")) {
                // With no identifier or name to hand over, both come from the bundle itself.
                apps.push_back(App::fromBundle(folder / entry, std::nullopt, std::nullopt));
            }
        }
    }
    return apps;
}

std::optional<FeedbackLogSanitizer::App> FeedbackLogSanitizer::installedApp(const std::string& bundleID) {
    const auto url = platform::Desktop::current().workspace().urlForApplication(bundleID);
    if (!url) {
        return std::nullopt;
    }
    // The identifier asked for is passed on, so the record carries it in the caller's letter case
    // even where the Info dictionary spells it otherwise.
    return App::fromBundle(*url, bundleID, std::nullopt);
}

} // namespace marlet
