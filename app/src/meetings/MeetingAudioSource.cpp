/*
 * Finds the applications that are playing sound and picks the one most likely to carry the call.
 * Each process with running output is traced to an application the person would recognise, through
 * its own record, a known helper prefix or its parents. The choice prefers a known call
 * application and otherwise takes the first one found; nothing is kept between calls.
 */
#include "meetings/MeetingAudioSource.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/ProcessTaps.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace marlet::MeetingAudioSource {
namespace {

// The process itself is examined as well, so at most five are looked at.
constexpr int audioSourceAncestorSteps = 4;

// Helper processes that count as another application: web content plays for the browser.
const std::vector<std::pair<std::string, std::string>>& audioSourceOwnerPrefixes() {
    static const std::vector<std::pair<std::string, std::string>> prefixes = {
        {"com.apple.WebKit", "com.apple.Safari"},
    };
    return prefixes;
}

std::optional<platform::ProcessTaps::Process> audioSourceProcessRecord(int pid) {
    // The tap list is the only source of parents here, so a process missing from it ends the climb
    // in owningApp.
    for (const auto& process : platform::Audio::current().processTaps().processes()) {
        if (process.pid == pid) {
            return process;
        }
    }
    return std::nullopt;
}

std::optional<AudioApp> chosenApp() {
    const auto list = processList();
    if (list.empty()) {
        return std::nullopt;
    }
    const auto& calls = callAppIdentifiers();
    // Among several call applications the first in list order wins, not the first in the
    // identifier set.
    const auto call = std::find_if(list.begin(), list.end(),
                                   [&](const AudioApp& app) { return calls.contains(app.bundleID); });
    return call != list.end() ? *call : list.front();
}

} // namespace

const std::set<std::string>& callAppIdentifiers() {
    static const std::set<std::string> identifiers = {
        "us.zoom.xos",         "com.microsoft.teams",        "com.microsoft.teams2",
        "com.apple.FaceTime",  "com.tinyspeck.slackmacgap",  "com.hnc.Discord",
        "com.skype.skype",     "com.cisco.webexmeetingsapp", "com.readdle.spark",
        "com.google.Chrome",   "com.apple.Safari",           "company.thebrowser.Browser",
        "org.mozilla.firefox", "com.microsoft.edgemac",      "com.brave.Browser",
    };
    return identifiers;
}

std::vector<AudioApp> processList() {
    std::vector<AudioApp> list;
    const int own = static_cast<int>(::getpid());
    for (const auto& process : platform::Audio::current().processTaps().processes()) {
        // This process is skipped so that its own sound is not taken for a call.
        if (!process.runningOutput || process.pid == own) {
            continue;
        }
        auto app = owningApp(process.pid);
        // Several helpers of one application lead to the same name and identifier and give a
        // single entry.
        if (!app || std::any_of(list.begin(), list.end(), [&](const AudioApp& known) {
                return known.name == app->name && known.bundleID == app->bundleID;
            })) {
            continue;
        }
        list.push_back(std::move(*app));
    }
    return list;
}

std::optional<AudioApp> owningApp(int pid) {
    const auto& workspace = platform::Desktop::current().workspace();
    for (int steps = 0;; ++steps) {
        const auto app = workspace.runningApplication(pid);
        // Only a regular application with a name is an answer; background helpers fall through to
        // the steps below.
        if (app && app->activationPolicy == platform::ActivationPolicy::regular && app->localizedName) {
            return AudioApp{*app->localizedName, app->bundleIdentifier.value_or(""), pid};
        }
        // Web content may not have the browser among its parents, so a process whose identifier
        // starts with "com.apple.WebKit" is answered with the running Safari and Safari's pid. If
        // Safari is not running, the climb goes on.
        if (app && app->bundleIdentifier) {
            for (const auto& [prefix, owner] : audioSourceOwnerPrefixes()) {
                if (!app->bundleIdentifier->starts_with(prefix)) {
                    continue;
                }
                for (const auto& candidate : workspace.runningApplications()) {
                    if (candidate.bundleIdentifier == owner) {
                        if (!candidate.localizedName) {
                            // Leaves only the search for this owner; the parent step below still
                            // follows.
                            break;
                        }
                        return AudioApp{*candidate.localizedName, candidate.bundleIdentifier.value_or(owner),
                                        candidate.pid};
                    }
                }
            }
        }
        const auto parent = parentProcess(pid);
        // Process 1 is the system's root process and no application, so the climb ends before
        // reaching it.
        if (!parent || steps == audioSourceAncestorSteps || *parent <= 1) {
            return std::nullopt;
        }
        pid = *parent;
    }
}

std::optional<int> findCallProcess() {
    // The choice is made afresh here and in callAppName, so the two can name different
    // applications if the sound changes between the calls.
    const auto app = chosenApp();
    return app ? std::optional(app->pid) : std::nullopt;
}

std::optional<std::string> callAppName() {
    const auto app = chosenApp();
    return app ? std::optional(app->name) : std::nullopt;
}

std::optional<int> parentProcess(int pid) {
    const auto record = audioSourceProcessRecord(pid);
    return record ? std::optional(record->parent) : std::nullopt;
}

} // namespace marlet::MeetingAudioSource
