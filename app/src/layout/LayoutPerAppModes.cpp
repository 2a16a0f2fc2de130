/*
 * Stores a mode for each application in two settings, a dictionary of modes and a list of excluded
 * IDs, and answers which mode applies to a given ID. Writes go straight to the settings. Lookups
 * by ID go through a parsed table that is built on demand and dropped by observers when either
 * setting changes. Where both settings name an ID, the dictionary decides. The settings page's
 * lists join these settings with what the workspace knows of names, icons and running
 * applications.
 */
#include "layout/LayoutPerAppModes.hpp"

#include "common/Log.hpp"
#include "layout/LayoutAppExclusionPolicy.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutRules.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <charconv>

namespace marlet {
namespace {

using platform::Text;

// Blank entries vanish and entries that differ only in outer whitespace merge, so " a" and "a"
// leave one "a".
std::set<std::string> trimmedSet(const std::vector<std::string>& values) {
    std::set<std::string> out;
    for (const std::string& value : values) {
        if (std::string id(Text::trimmed(value)); !id.empty()) {
            out.insert(std::move(id));
        }
    }
    return out;
}

// A std::set iterates in order, so equal sets are stored as equal arrays.
platform::Defaults::Array sortedArray(const std::set<std::string>& values) {
    return platform::Defaults::Array(values.begin(), values.end());
}

// The workspace's application file for a bundle ID: the installed application's, else the bundle of
// a running application with that ID.
std::optional<std::string> applicationPath(std::string_view bundleID) {
    auto& workspace = platform::Desktop::current().workspace();
    if (auto installed = workspace.urlForApplication(bundleID)) {
        return installed;
    }
    for (const platform::RunningApplication& app : workspace.runningApplications()) {
        if (app.bundleIdentifier == bundleID && app.bundlePath) {
            return app.bundlePath;
        }
    }
    return std::nullopt;
}

// The picture a row shows for an application file: the workspace's icon for it, if it has one.
std::optional<std::string> iconFor(const std::optional<std::string>& path) {
    if (!path) {
        return std::nullopt;
    }
    auto icon = platform::Desktop::current().workspace().iconForFile(*path);
    return icon ? std::optional(icon->string()) : std::nullopt;
}

// The file's display name with every ".app" taken out.
std::string displayName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // The search starts again from the front after each cut, so a ".app" formed by joining the two
    // sides is removed as well.
    for (std::size_t at = name.find(".app"); at != std::string::npos; at = name.find(".app")) {
        name.erase(at, 4);
    }
    return name;
}

void sortChoices(std::vector<LayoutAppChoice>& choices) {
    std::ranges::sort(choices, [](const LayoutAppChoice& a, const LayoutAppChoice& b) {
        if (LayoutText::localizedStandardLess(a.name, b.name)) {
            return true;
        }
        if (LayoutText::localizedStandardLess(b.name, a.name)) {
            return false;
        }
        // Equal names fall back to the bundle ID, which keeps the order of same-named applications
        // fixed between calls.
        return a.bundleID < b.bundleID;
    });
}

// MARLET_GATES, read once per process.
struct BaseGates {
    BoundaryGates value =
        LayoutPerAppModes::gatesFromText(platform::Environment::current().value("MARLET_GATES"));
};

std::optional<double> gateNumber(std::string_view piece) {
    double value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be a number. std::from_chars takes no leading space or plus sign, so "
    // 2" and "+2" are refused, as are "1.5x" and an empty piece.
    return error == std::errc() && end == piece.data() + piece.size() ? std::optional(value) : std::nullopt;
}

} // namespace

LayoutPerAppModes::LayoutPerAppModes(const LayoutFrontmostApp& frontmost, Effects effects)
    : frontmost_(frontmost), effects_(std::move(effects)) {
    // The handler captures this and may run on the thread that wrote the setting, hence the lock.
    // It only drops the table; the next lookup parses again. settingObservers_ is declared after
    // the mutex and the cache, so the tokens are destroyed before what the handler touches. Keep
    // that order.
    auto dropTable = [this] {
        std::lock_guard lock(tableMutex_);
        tableCache_.reset();
    };
    settingObservers_ = {platform::Defaults::standard().observe(std::string(APP_MODES_KEY), dropTable),
                         platform::Defaults::standard().observe(std::string(EXCLUDED_APPS_KEY), dropTable)};
}

// Dropped pieces leave no gap, so later numbers move up: "1,x,2,3" gives 1, 2, 3 and the default
// fourth. "1,2" has too few numbers and gives all the defaults, and numbers past the fourth are
// ignored.
BoundaryGates LayoutPerAppModes::gatesFromText(const std::optional<std::string>& text) {
    std::vector<double> numbers;
    if (text) {
        std::string_view rest = *text;
        for (;;) {
            const std::size_t comma = rest.find(',');
            if (std::optional<double> number = gateNumber(rest.substr(0, comma))) {
                numbers.push_back(*number);
            }
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    if (numbers.size() < 3) {
        return BoundaryGates{};
    }
    return BoundaryGates{numbers[0], numbers[1], numbers[2], numbers.size() > 3 ? numbers[3] : -1.5};
}

BoundaryGates LayoutPerAppModes::baseBoundaryGates() {
    return platform::Platform::current().shared<BaseGates>().value;
}

// Worked out on each call from activeAppMode_, so a new active mode counts from the next call with
// nothing to refresh.
BoundaryGates LayoutPerAppModes::boundaryGates() const {
    return LayoutAppModes::boundaryGates(activeAppMode_, baseBoundaryGates());
}

LiveLadder LayoutPerAppModes::liveLadder() const {
    return LayoutAppModes::liveLadder(activeAppMode_, LayoutRules::baseLadder());
}

// An absent or blank ID counts as normal. The dictionary is asked first, so an ID in both settings
// has the dictionary's mode; one found only in the exclusions is off.
LayoutAppMode LayoutPerAppModes::appModeForBundleID(const std::optional<std::string>& bundleID) const {
    if (!bundleID) {
        return LayoutAppMode::normal;
    }
    std::string id(Text::trimmed(*bundleID));
    if (id.empty()) {
        return LayoutAppMode::normal;
    }
    // Holding the shared pointer keeps this table alive for the lookup even if another thread
    // drops the cache meanwhile.
    std::shared_ptr<const AppModeTable> table = appModeTable();
    if (auto it = table->modes.find(id); it != table->modes.end()) {
        return it->second;
    }
    return table->excluded.contains(id) ? LayoutAppMode::off : LayoutAppMode::normal;
}

std::shared_ptr<const LayoutPerAppModes::AppModeTable> LayoutPerAppModes::appModeTable() const {
    // The lock is held while the settings are parsed, so a drop that arrives meanwhile waits and
    // then clears the table just stored, rather than being lost. Nothing called under it may write
    // these two settings: a handler run on the same thread would lock the mutex again.
    std::lock_guard lock(tableMutex_);
    if (!tableCache_) {
        tableCache_ = std::make_shared<const AppModeTable>(AppModeTable{appModes(), excludedApps()});
    }
    return tableCache_;
}

std::set<std::string> LayoutPerAppModes::configuredIDs() const {
    std::set<std::string> ids = excludedApps();
    for (const auto& [id, mode] : appModes()) {
        ids.insert(id);
    }
    return ids;
}

bool LayoutPerAppModes::isAppExcluded(const std::optional<std::string>& bundleID) const {
    return appModeForBundleID(bundleID) == LayoutAppMode::off;
}

// Reads the setting itself, not the cached table. Blank IDs, unknown mode names and normal are
// skipped, and if two keys trim to the same ID the later one in iteration order wins.
std::map<std::string, LayoutAppMode> LayoutPerAppModes::appModes() const {
    std::optional<platform::Defaults::Dictionary> stored =
        platform::Defaults::standard().dictionary(APP_MODES_KEY);
    std::map<std::string, LayoutAppMode> modes;
    if (!stored) {
        return modes;
    }
    for (const auto& [key, value] : *stored) {
        const std::string* raw = value.asString();
        if (!raw) {
            return {}; // one value of the wrong type makes the whole setting unreadable
        }
        std::string id(Text::trimmed(key));
        std::optional<LayoutAppMode> mode = layoutAppMode(*raw);
        if (!id.empty() && mode && *mode != LayoutAppMode::normal) {
            modes.insert_or_assign(std::move(id), *mode);
        }
    }
    return modes;
}

// Replaces the whole setting, so callers must pass every mode they want kept. Normal is expressed
// by absence and is not written.
void LayoutPerAppModes::setAppModes(const std::map<std::string, LayoutAppMode>& modes) {
    platform::Defaults::Dictionary stored;
    for (const auto& [key, mode] : modes) {
        if (std::string id(Text::trimmed(key)); !id.empty() && mode != LayoutAppMode::normal) {
            stored.insert_or_assign(std::move(id), platform::Defaults::Value(rawValue(mode)));
        }
    }
    (void)platform::Defaults::standard().set(APP_MODES_KEY, std::move(stored));
}

std::set<std::string> LayoutPerAppModes::excludedApps() const {
    return trimmedSet(
        platform::Defaults::standard().stringArray(EXCLUDED_APPS_KEY).value_or(std::vector<std::string>{}));
}

// Replaces the whole list; an ID that is not in the given set stops being excluded.
void LayoutPerAppModes::setExcludedApps(const std::set<std::string>& apps) {
    std::vector<std::string> values(apps.begin(), apps.end());
    (void)platform::Defaults::standard().set(EXCLUDED_APPS_KEY, sortedArray(trimmedSet(values)));
}

// Returns true only if the mode changed. The test is on the mode in effect: an ID found only in
// the exclusions already reads as off, so setting off returns false and writes nothing.
bool LayoutPerAppModes::setAppMode(std::string_view bundleID, LayoutAppMode mode) {
    std::string id(Text::trimmed(bundleID));
    if (id.empty() || appModeForBundleID(id) == mode) {
        return false;
    }
    // Both settings are read before either is written, since each setter replaces its setting
    // whole.
    std::map<std::string, LayoutAppMode> modes = appModes();
    std::set<std::string> excluded = excludedApps();
    // Normal has to leave both settings, because an ID still in the exclusions would read as off.
    // Other modes are put in both: the dictionary holds the exact mode and the list marks the ID
    // as configured.
    if (mode == LayoutAppMode::normal) {
        modes.erase(id);
        excluded.erase(id);
    } else {
        modes.insert_or_assign(id, mode);
        excluded.insert(id);
    }
    setAppModes(modes);
    setExcludedApps(excluded);
    // Runs after both settings are written, and for every mode but normal, not just off.
    if (mode != LayoutAppMode::normal) {
        if (effects_.appExcluded) {
            effects_.appExcluded();
        }
    }
    return true;
}

// The extension is compared in lower case, so "Foo.APP" is accepted. False covers a bundle that
// does not open or has no ID, and also an application that is already off.
bool LayoutPerAppModes::excludeAppAtURL(const std::filesystem::path& url) {
    std::string extension = platform::Text::lowercased(url.extension().string());
    if (extension != ".app") {
        return false;
    }
    auto bundle = platform::Bundle::open(url);
    std::optional<std::string> id = bundle ? bundle->bundleIdentifier() : std::nullopt;
    return id && setAppMode(*id, LayoutAppMode::off);
}

// Passes the policy the current exclusions, the IDs seeded earlier and the installed high-risk
// applications, and stores the two sets it returns. Seeded IDs have a setting of their own, apart
// from the exclusions. This bypasses setAppMode, so appExcluded is not called and the dictionary
// stays as it was; a newly seeded ID reads as off through the exclusions unless the dictionary
// names it.
void LayoutPerAppModes::seedHighRiskExclusions() {
    auto& defaults = platform::Defaults::standard();
    std::set<std::string> seeded =
        trimmedSet(defaults.stringArray(EXCLUDED_APPS_SEEDED_KEY).value_or(std::vector<std::string>{}));
    std::set<std::string> installed = LayoutAppExclusionPolicy::installedHighRiskApps();
    std::set<std::string> excluded = excludedApps();
    auto [newExcluded, newSeeded] = LayoutAppExclusionPolicy::seededExclusions(excluded, seeded, installed);
    if (newExcluded == excluded && newSeeded == seeded) {
        return;
    }
    // Counts only IDs that were not excluded before: going from {a} to {a, b, c} counts two. The
    // result is used for the log alone.
    auto added =
        std::ranges::count_if(newExcluded, [&](const std::string& id) { return !excluded.contains(id); });
    setExcludedApps(newExcluded);
    (void)defaults.set(EXCLUDED_APPS_SEEDED_KEY, sortedArray(newSeeded));
    if (added > 0) {
        Log::write("layout/exclusions: installed high-risk creative apps newly protected: " +
                   std::to_string(added));
    }
}

std::vector<LayoutAppChoice> LayoutPerAppModes::configuredAppChoices() const {
    std::map<std::string, LayoutAppMode> modes = appModes();
    std::set<std::string> excluded = excludedApps();
    std::vector<LayoutAppChoice> choices;
    for (const std::string& key : configuredIDs()) {
        std::string id(Text::trimmed(key));
        if (id.empty()) {
            continue;
        }
        // Same precedence as appModeForBundleID, so a row shows the mode that lookups return.
        if (auto mode = modes.find(id); mode != modes.end()) {
            choices.push_back(appChoice(id, mode->second));
        } else if (excluded.contains(id)) {
            choices.push_back(appChoice(id, LayoutAppMode::off));
        }
    }
    sortChoices(choices);
    return choices;
}

// Offers running applications that have no setting yet. Those without a regular activation policy
// or a bundle ID are passed over, and so is this application itself.
std::vector<LayoutAppChoice> LayoutPerAppModes::appExclusionCandidates() const {
    std::set<std::string> configured = configuredIDs();
    std::optional<std::string> own = platform::Bundle::main().bundleIdentifier();
    // Keyed by ID so that several running instances of one application give one row, the last one
    // seen.
    std::map<std::string, LayoutAppChoice> byID;
    for (const platform::RunningApplication& app :
         platform::Desktop::current().workspace().runningApplications()) {
        if (app.activationPolicy != platform::ActivationPolicy::regular || !app.bundleIdentifier) {
            continue;
        }
        const std::string& id = *app.bundleIdentifier;
        // If the main bundle has no ID, own is empty and equals no id, so nothing is filtered on
        // that ground.
        if (id == own || configured.contains(id)) {
            continue;
        }
        std::optional<std::string> path = applicationPath(id);
        // The running application's own name comes first, then the file name, then the bare ID, so
        // a row is not left without a source for its name.
        std::string name = app.localizedName ? *app.localizedName : path ? displayName(*path) : id;
        // The row carries off although the application is unconfigured and still reads as normal.
        byID.insert_or_assign(id, LayoutAppChoice{id, std::move(name), iconFor(path), LayoutAppMode::off});
    }
    std::vector<LayoutAppChoice> choices;
    for (auto& [id, choice] : byID) {
        choices.push_back(std::move(choice));
    }
    sortChoices(choices);
    return choices;
}

// An application that cannot be located still gets a row, named by its ID and without an icon, so
// its setting stays visible.
LayoutAppChoice LayoutPerAppModes::appChoice(std::string_view bundleID, LayoutAppMode mode) {
    std::optional<std::string> path = applicationPath(bundleID);
    return LayoutAppChoice{std::string(bundleID), path ? displayName(*path) : std::string(bundleID),
                           iconFor(path), mode};
}

// Asks for the frontmost application at the time of the call, whereas activeAppMode_ holds
// whatever was last set.
LayoutAppMode LayoutPerAppModes::frontmostAppMode() const {
    return appModeForBundleID(frontmost_.frontmostApp().bundle);
}

bool LayoutPerAppModes::frontmostModeIsOff() const {
    return frontmostAppMode() == LayoutAppMode::off;
}

} // namespace marlet
