/*
 * Keeps a mode per application in two stored settings, a dictionary from bundle ID to mode and a
 * list of excluded IDs, and answers which mode applies to an application. A mode in the dictionary
 * wins; an ID found just in the list counts as off, and one in neither is normal. Lookups by ID go
 * through a table cached behind a mutex, while the lists for the settings window read the store
 * directly. Changes of a single application run through setAppMode, which writes both settings,
 * and seeding adds protected applications to the list. IDs are trimmed on the way in and out, so
 * stray spaces never make a second entry.
 */
#include "common/Log.hpp"
#include "layout/LayoutAppExclusionPolicy.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Text;

// Trims each value, drops the empty ones and lets the set merge duplicates: "a.b", " a.b " and "
// " become the one entry "a.b".
std::set<std::string> trimmedSet(const std::vector<std::string>& values) {
    std::set<std::string> out;
    for (const std::string& value : values) {
        if (std::string id(Text::trimmed(value)); !id.empty()) {
            out.insert(std::move(id));
        }
    }
    return out;
}

// The set is already ordered, so copying it front to back gives a sorted array and equal sets are
// stored identically.
platform::Defaults::Array sortedArray(const std::set<std::string>& values) {
    return platform::Defaults::Array(values.begin(), values.end());
}

// The workspace's application file for a bundle ID: on the stand-in desktop, the bundle of a
// running application with that ID.
std::optional<std::string> applicationPath(std::string_view bundleID) {
    for (const platform::RunningApplication& app :
         platform::Desktop::current().workspace().runningApplications()) {
        // A match without a bundle path is passed over, so another running instance of the same ID
        // can still supply one.
        if (app.bundleIdentifier == bundleID && app.bundlePath) {
            return app.bundlePath;
        }
    }
    return std::nullopt;
}

// The file's display name with every ".app" taken out.
std::string displayName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // Each search starts again from the front, so an ".app" formed by an erase goes too:
    // "a.ap.appp" becomes "a.app", then "a".
    for (std::size_t at = name.find(".app"); at != std::string::npos; at = name.find(".app")) {
        name.erase(at, 4);
    }
    return name;
}

// Orders by localized name and falls back to the bundle ID when neither name sorts before the
// other, so applications with the same name keep a fixed order.
void sortChoices(std::vector<LayoutAppChoice>& choices) {
    std::ranges::sort(choices, [](const LayoutAppChoice& a, const LayoutAppChoice& b) {
        if (LayoutText::localizedStandardLess(a.name, b.name)) {
            return true;
        }
        if (LayoutText::localizedStandardLess(b.name, a.name)) {
            return false;
        }
        return a.bundleID < b.bundleID;
    });
}

// The union of both settings: an ID stored in just one of them still counts as configured.
std::set<std::string> configuredIDs(const LayoutSwitcher& switcher) {
    std::set<std::string> ids = switcher.excludedApps();
    for (const auto& [id, mode] : switcher.appModes()) {
        ids.insert(id);
    }
    return ids;
}

} // namespace

// Works from the stored activeAppMode, not from a fresh lookup of the frontmost application as
// frontmostAppMode does.
BoundaryGates LayoutSwitcher::boundaryGates() const {
    return LayoutAppModes::boundaryGates(activeAppMode, boundaryGatesBase);
}

LiveLadder LayoutSwitcher::liveLadder() const {
    return LayoutAppModes::liveLadder(activeAppMode, liveLadderBase);
}

// A missing or blank ID means normal, so an application that can't be identified is not switched
// off by a stored entry.
LayoutAppMode LayoutSwitcher::appModeForBundleID(const std::optional<std::string>& bundleID) const {
    if (!bundleID) {
        return LayoutAppMode::normal;
    }
    std::string id(Text::trimmed(*bundleID));
    if (id.empty()) {
        return LayoutAppMode::normal;
    }
    std::shared_ptr<const AppModeTable> table = appModeTable();
    // The dictionary has to be asked first: setAppMode puts an ID on the excluded list for every
    // mode but normal, so the list alone would turn those other modes into off.
    if (auto it = table->modes.find(id); it != table->modes.end()) {
        return it->second;
    }
    return table->excluded.contains(id) ? LayoutAppMode::off : LayoutAppMode::normal;
}

// Builds the table on first use while holding the lock, so concurrent callers can't build it
// twice. The caller gets its own reference to a const table and can read it after the lock is
// released.
std::shared_ptr<const LayoutSwitcher::AppModeTable> LayoutSwitcher::appModeTable() const {
    std::lock_guard lock(appModeTableMutex);
    if (!appModeTableCache) {
        appModeTableCache = std::make_shared<const AppModeTable>(AppModeTable{appModes(), excludedApps()});
    }
    return appModeTableCache;
}

bool LayoutSwitcher::isAppExcluded(const std::optional<std::string>& bundleID) const {
    return appModeForBundleID(bundleID) == LayoutAppMode::off;
}

std::map<std::string, LayoutAppMode> LayoutSwitcher::appModes() const {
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
        // An unknown mode name skips this entry alone, unlike a value that isn't a string. Normal
        // is dropped because absence already means it.
        std::optional<LayoutAppMode> mode = layoutAppMode(*raw);
        if (!id.empty() && mode && *mode != LayoutAppMode::normal) {
            modes.insert_or_assign(std::move(id), *mode);
        }
    }
    return modes;
}

// Replaces the whole dictionary: an ID left out of the argument loses its stored mode. The
// excluded list is not touched here.
void LayoutSwitcher::setAppModes(const std::map<std::string, LayoutAppMode>& modes) {
    platform::Defaults::Dictionary stored;
    for (const auto& [key, mode] : modes) {
        if (std::string id(Text::trimmed(key)); !id.empty() && mode != LayoutAppMode::normal) {
            stored.insert_or_assign(std::move(id), platform::Defaults::Value(rawValue(mode)));
        }
    }
    (void)platform::Defaults::standard().set(APP_MODES_KEY, std::move(stored));
}

std::set<std::string> LayoutSwitcher::excludedApps() const {
    return trimmedSet(
        platform::Defaults::standard().stringArray(EXCLUDED_APPS_KEY).value_or(std::vector<std::string>{}));
}

void LayoutSwitcher::setExcludedApps(const std::set<std::string>& apps) {
    std::vector<std::string> values(apps.begin(), apps.end());
    (void)platform::Defaults::standard().set(EXCLUDED_APPS_KEY, sortedArray(trimmedSet(values)));
}

// Returns true when a change was written, false for a blank ID or a mode the application already
// has.
bool LayoutSwitcher::setAppMode(std::string_view bundleID, LayoutAppMode mode) {
    std::string id(Text::trimmed(bundleID));
    if (id.empty() || appModeForBundleID(id) == mode) {
        return false;
    }
    std::map<std::string, LayoutAppMode> modes = appModes();
    std::set<std::string> excluded = excludedApps();
    // Both settings change together. Returning to normal must erase the ID from each, since one
    // left on the excluded list would still read as off.
    if (mode == LayoutAppMode::normal) {
        modes.erase(id);
        excluded.erase(id);
    } else {
        modes.insert_or_assign(id, mode);
        excluded.insert(id);
    }
    setAppModes(modes);
    setExcludedApps(excluded);
    if (mode != LayoutAppMode::normal) {
        resetForExcludedApp();
    }
    return true;
}

// The extension is compared in lower case, so "Foo.APP" is accepted. False also covers a bundle
// without an ID and an application that is already off.
bool LayoutSwitcher::excludeAppAtURL(const std::filesystem::path& url) {
    std::string extension = platform::Text::lowercased(url.extension().string());
    if (extension != ".app") {
        return false;
    }
    auto bundle = platform::Bundle::open(url);
    std::optional<std::string> id = bundle ? bundle->bundleIdentifier() : std::nullopt;
    return id && setAppMode(*id, LayoutAppMode::off);
}

void LayoutSwitcher::seedHighRiskExclusions() {
    auto& defaults = platform::Defaults::standard();
    std::set<std::string> seeded =
        trimmedSet(defaults.stringArray(EXCLUDED_APPS_SEEDED_KEY).value_or(std::vector<std::string>{}));
    std::set<std::string> installed = LayoutAppExclusionPolicy::installedHighRiskApps();
    std::set<std::string> excluded = excludedApps();
    auto [newExcluded, newSeeded] = LayoutAppExclusionPolicy::seededExclusions(excluded, seeded, installed);
    // Both sets are compared because the seeded record can change while the exclusions stay the
    // same; then it is still stored, but nothing is logged.
    if (newExcluded == excluded && newSeeded == seeded) {
        return;
    }
    auto added =
        std::ranges::count_if(newExcluded, [&](const std::string& id) { return !excluded.contains(id); });
    setExcludedApps(newExcluded);
    (void)defaults.set(EXCLUDED_APPS_SEEDED_KEY, sortedArray(newSeeded));
    if (added > 0) {
        Log::write("layout/exclusions: installed high-risk creative apps newly protected: " +
                   std::to_string(added));
    }
}

std::vector<LayoutAppChoice> LayoutSwitcher::configuredAppChoices() const {
    std::map<std::string, LayoutAppMode> modes = appModes();
    std::set<std::string> excluded = excludedApps();
    std::vector<LayoutAppChoice> choices;
    for (const std::string& key : configuredIDs(*this)) {
        std::string id(Text::trimmed(key));
        if (id.empty()) {
            continue;
        }
        // Same precedence as in appModeForBundleID, so the list shows an explicit mode before the
        // off that the excluded list implies.
        if (auto mode = modes.find(id); mode != modes.end()) {
            choices.push_back(appChoice(id, mode->second));
        } else if (excluded.contains(id)) {
            choices.push_back(appChoice(id, LayoutAppMode::off));
        }
    }
    sortChoices(choices);
    return choices;
}

// Offers running regular applications that have a bundle ID, aren't configured yet and aren't this
// one.
std::vector<LayoutAppChoice> LayoutSwitcher::appExclusionCandidates() const {
    std::set<std::string> configured = configuredIDs(*this);
    std::optional<std::string> own = platform::Bundle::main().bundleIdentifier();
    std::map<std::string, LayoutAppChoice> byID;
    for (const platform::RunningApplication& app :
         platform::Desktop::current().workspace().runningApplications()) {
        if (app.activationPolicy != platform::ActivationPolicy::regular || !app.bundleIdentifier) {
            continue;
        }
        const std::string& id = *app.bundleIdentifier;
        if (id == own || configured.contains(id)) {
            continue;
        }
        std::optional<std::string> path = applicationPath(id);
        std::string name = app.localizedName ? *app.localizedName : path ? displayName(*path) : id;
        // Keyed by ID, so several running instances give one choice, the last one seen. Off is the
        // mode each candidate is offered with.
        byID.insert_or_assign(id, LayoutAppChoice{id, std::move(name), path, LayoutAppMode::off});
    }
    std::vector<LayoutAppChoice> choices;
    for (auto& [id, choice] : byID) {
        choices.push_back(std::move(choice));
    }
    sortChoices(choices);
    return choices;
}

LayoutAppChoice LayoutSwitcher::appChoice(std::string_view bundleID, LayoutAppMode mode) {
    std::optional<std::string> path = applicationPath(bundleID);
    // Without a running instance there is no path, and the bundle ID stands in as the name.
    return LayoutAppChoice{std::string(bundleID), path ? displayName(*path) : std::string(bundleID), path,
                           mode};
}

LayoutAppMode LayoutSwitcher::frontmostAppMode() const {
    return appModeForBundleID(frontmost_.frontmostApp().bundle);
}

bool LayoutSwitcher::frontmostModeIsOff() const {
    return frontmostAppMode() == LayoutAppMode::off;
}

} // namespace marlet
