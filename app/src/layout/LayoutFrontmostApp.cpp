/*
 * Answers which application is in front and whether synthetic keys reach it. Queries mostly go
 * through frontmostApp, which serves cache_ and asks FocusSnapshot for a newer reading, while
 * focusedAppNow reads accessibility itself; both store through setFocusedAppCache, whose
 * generation decides whether a late answer still counts. Separately, noteDeliveryMiss counts
 * failed corrections per bundle and moves an application into learnedUnreliable_, which is kept in
 * the defaults and loaded by the constructor. dropAfterAXWriteFailure takes it out again.
 */
#include "layout/LayoutFrontmostApp.hpp"

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "accessibility/SystemSubstitutions.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

using LayoutClock::now;

constexpr double cacheFreshness = 0.5;
// The log text in noteDeliveryMiss spells out "of 2", so the two have to change together.
constexpr std::int64_t missesToList = 2;

// Synthetic keys are unreliable in these whatever was learned.
constexpr std::array<std::string_view, 1> builtInUnreliable{"com.apple.Spotlight"};
// Clients into which synthetic input does not arrive. Microsoft's client is one of them: a correction
// there erased nothing in the remote session and appended the converted word to what was typed.
constexpr auto remoteDesktopIDs = std::to_array<std::string_view>(
    {"com.carriez.rustdesk", "com.realvnc.vncviewer", "com.teamviewer.TeamViewer", "com.anydesk.anydeskmac",
     "com.apple.ScreenSharing", "com.microsoft.rdc.macos"});

// Exact, case-sensitive comparison with the whole bundle identifier.
template <std::size_t N> bool isListed(const std::array<std::string_view, N>& ids, std::string_view id) {
    return std::ranges::find(ids, id) != ids.end();
}

std::string appDisplayName(const platform::RunningApplication& app) {
    return app.localizedName.value_or(app.bundleIdentifier.value_or("?"));
}

// The whole set, sorted, under its setting.
void saveBundles(const std::set<std::string>& bundles) {
    (void)platform::Defaults::standard().set(LayoutFrontmostApp::UNRELIABLE_APPS_KEY,
                                             platform::Defaults::Array(bundles.begin(), bundles.end()));
}

LayoutFrontmostApp::FrontmostApp frontmostOf(const LayoutFrontmostApp::FocusedApp& app) {
    return {app.name, app.bundle};
}

} // namespace

LayoutFrontmostApp::LayoutFrontmostApp() {
    // A missing setting gives an empty list, so only the built-in entry counts as unreliable at
    // first.
    std::vector<std::string> unreliable =
        platform::Defaults::standard().stringArray(UNRELIABLE_APPS_KEY).value_or(std::vector<std::string>{});
    learnedUnreliable_.insert(unreliable.begin(), unreliable.end());
}

const std::set<std::string, std::less<>>& LayoutFrontmostApp::terminalBundleIDs() {
    static const std::set<std::string, std::less<>> ids{"com.apple.Terminal", "com.googlecode.iterm2"};
    return ids;
}

// Emptying the cache advances the generation too, so a reading requested before that cannot fill
// it again.
void LayoutFrontmostApp::setFocusedAppCache(std::optional<FocusedApp> app) const {
    cache_ = std::move(app);
    ++cacheGeneration_;
}

// Without a pid, or when no application runs under it, the workspace's frontmost application is
// taken. If there is none either, the record is "?" without bundle or pid, but it carries the
// current time and is cached like any other.
LayoutFrontmostApp::FocusedApp LayoutFrontmostApp::focusedAppRecord(std::optional<std::int32_t> pid) const {
    auto& workspace = platform::Desktop::current().workspace();
    std::optional<platform::RunningApplication> app = pid ? workspace.runningApplication(*pid) : std::nullopt;
    if (!app) {
        app = workspace.frontmostApplication();
    }
    if (!app) {
        return FocusedApp{"?", std::nullopt, std::nullopt, now()};
    }
    return FocusedApp{appDisplayName(*app), app->bundleIdentifier, app->pid, now()};
}

void LayoutFrontmostApp::refreshFocusedApp() const {
    // One request at a time: the many queries that find the cache stale do not pile up readings.
    if (refreshInFlight_) {
        return;
    }
    // Set before the request, because a callback that ran at once would clear it first and leave
    // it stuck at true.
    refreshInFlight_ = true;
    FocusSnapshot::shared().requestCurrent(
        [this, alive = std::weak_ptr<const int>(lifetime_),
         generation = cacheGeneration_](const FocusReading& reading, bool) {
            // The request may outlive this object. lifetime_ dies with it, so the check must come
            // before any member is touched through `this`.
            if (alive.expired()) {
                return;
            }
            // Cleared before the retry below, which would otherwise return at once.
            refreshInFlight_ = false;
            // If generation 7 was captured and the cache was set meanwhile, it is now 8 and this
            // reading is dropped. A cache that was filled stays as it is; one that was emptied
            // calls for a new request.
            if (generation == cacheGeneration_) {
                setFocusedAppCache(focusedAppRecord(reading.pid));
            } else if (!cache_) {
                refreshFocusedApp();
            }
        });
}

LayoutFrontmostApp::FrontmostApp LayoutFrontmostApp::frontmostApp() const {
    if (ComposeStage::isActive()) {
        return focusedAppNow();
    }
    if (!cache_) {
        refreshFocusedApp();
        // The workspace's answer is returned but not cached; filling the cache is left to the
        // refresh.
        std::optional<platform::RunningApplication> front =
            platform::Desktop::current().workspace().frontmostApplication();
        return front ? FrontmostApp{appDisplayName(*front), front->bundleIdentifier}
                     : FrontmostApp{"?", std::nullopt};
    }
    // An old cache only triggers a request. The caller gets what the cache holds then, so a name
    // older than 0.5 s can be returned.
    if (now() - cache_->at >= cacheFreshness) {
        refreshFocusedApp();
    }
    return frontmostOf(*cache_);
}

LayoutFrontmostApp::FrontmostApp LayoutFrontmostApp::focusedAppNow() const {
    if (cache_ && now() - cache_->at < cacheFreshness) {
        return frontmostOf(*cache_);
    }
    std::optional<AXText::Element> element =
        AXText::focusedElementNoTimeout(AXCallSite{"Marlet/LayoutSwitcher", "focusedAppNow()", __LINE__});
    // With no focused element the pid is absent, and focusedAppRecord falls back to the frontmost
    // application.
    FocusedApp record = focusedAppRecord(element ? AXText::pid(*element) : std::nullopt);
    // Storing also advances the generation, so a refresh still under way cannot replace this
    // reading with its own.
    setFocusedAppCache(record);
    return frontmostOf(record);
}

std::string LayoutFrontmostApp::frontmostAppName() const {
    if (ComposeStage::isActive()) {
        return "ComposeStage";
    }
    FrontmostApp app = frontmostApp();
    SystemSubstitutions::log(app.bundle, app.name);
    return app.name;
}

// Neither asks for a refresh nor reads the system; a caller must cope with no name.
std::optional<std::string> LayoutFrontmostApp::cachedFrontmostAppName() const {
    if (cache_ && now() - cache_->at < cacheFreshness) {
        return cache_->name;
    }
    return std::nullopt;
}

std::optional<int> LayoutFrontmostApp::frontmostPID() const {
    (void)frontmostApp();
    // The call above is made for its effect on the cache. The cached pid is used whatever its age,
    // and the workspace is asked only when there is none.
    if (cache_ && cache_->pid) {
        return *cache_->pid;
    }
    return platform::Desktop::current().workspace().frontmostPid();
}

// Asks the workspace directly, so the age of the cache has no influence on the answer.
bool LayoutFrontmostApp::frontmostIsRemoteDesktop() const {
    std::optional<platform::RunningApplication> front =
        platform::Desktop::current().workspace().frontmostApplication();
    return front && front->bundleIdentifier && isListed(remoteDesktopIDs, *front->bundleIdentifier);
}

std::optional<std::string> LayoutFrontmostApp::appNameOfElement(const platform::AXElement& element) {
    std::optional<int> pid = AXText::pid(element);
    std::optional<platform::RunningApplication> app =
        pid ? platform::Desktop::current().workspace().runningApplication(*pid) : std::nullopt;
    // Unlike appDisplayName, this reports no name at all instead of "?".
    if (!app || (!app->localizedName && !app->bundleIdentifier)) {
        return std::nullopt;
    }
    return app->localizedName ? app->localizedName : app->bundleIdentifier;
}

bool LayoutFrontmostApp::frontmostIsTerminal() const {
    const std::optional<std::string> bundle = frontmostApp().bundle;
    return bundle && terminalBundleIDs().contains(*bundle);
}

bool LayoutFrontmostApp::isFrontmostDeliveryUnreliable() const {
    // On the compose stage its own flag decides alone, and neither list is consulted.
    if (ComposeStage::isActive()) {
        std::shared_ptr<ComposeStage> stage = ComposeStage::current();
        return stage && stage->forceAXDelivery;
    }
    std::optional<std::string> bundle = frontmostApp().bundle;
    return bundle && (isListed(builtInUnreliable, *bundle) || learnedUnreliable_.contains(*bundle));
}

// Returns true just once per listing: an application already listed leaves at the first check,
// without counting.
bool LayoutFrontmostApp::noteDeliveryMiss(const std::string& bundle, const std::string& name,
                                          bool axWritesRefused) {
    if (isListed(builtInUnreliable, bundle) || learnedUnreliable_.contains(bundle)) {
        return false;
    }
    // Listing would switch corrections to accessibility writes, which are refused here, so the
    // miss is not counted.
    if (axWritesRefused) {
        Log::write("layout/learn: " + name +
                   " — correction did not arrive, but AX write was already refused here; not adding to the "
                   "list, nothing to help with (" +
                   bundle + ")");
        return false;
    }
    // A new bundle starts from zero: the first miss gives 1 and returns false, the second gives 2
    // and lists it. A resetDeliveryMisses between them starts the count over, which is what makes
    // it two in a row.
    const std::int64_t misses = ++deliveryMisses_[bundle];
    if (misses < missesToList) {
        Log::write("layout/learn: " + name + " — correction did not reach the field (miss " +
                   std::to_string(misses) + " of 2)");
        return false;
    }
    learnUnreliableBundle(bundle);
    // Should the application be taken off the list later, it needs two new misses to return.
    deliveryMisses_[bundle] = 0;
    Log::write(
        "layout/learn: " + name +
        " — correction did not arrive twice in a row; writing to the field directly via Accessibility from "
        "now on (" +
        bundle + ")");
    return true;
}

void LayoutFrontmostApp::learnUnreliableBundle(const std::string& bundle) {
    learnedUnreliable_.insert(bundle);
    // The whole set is written each time, so the setting matches the set in memory.
    saveBundles(learnedUnreliable_);
}

void LayoutFrontmostApp::resetDeliveryMisses(const std::string& bundle) {
    // Looked up with find, so that a bundle without misses gets no entry.
    if (auto entry = deliveryMisses_.find(bundle); entry != deliveryMisses_.end() && entry->second > 0) {
        entry->second = 0;
    }
}

void LayoutFrontmostApp::dropAfterAXWriteFailure() {
    std::optional<std::string> bundle = frontmostApp().bundle;
    // Only the learned set is examined, so the built-in entry stays unreliable even after a
    // refused write.
    if (!bundle || !learnedUnreliable_.contains(*bundle)) {
        return;
    }
    std::optional<std::int32_t> pid = FocusSnapshot::shared().frontmostPID();
    // Without a pid, or without a refusal known for it, the application stays listed: one failed
    // write alone does not remove it.
    if (!pid || !AXText::isAXWriteRefused(*pid)) {
        return;
    }
    learnedUnreliable_.erase(*bundle);
    saveBundles(learnedUnreliable_);
    Log::write(
        "layout/learn: " + frontmostAppName() +
        " — AX write does not work here; removing from the direct delivery list, keystrokes from now on (" +
        *bundle + ")");
}

} // namespace marlet
