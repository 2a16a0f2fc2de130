#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "accessibility/SystemSubstitutions.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

using LayoutClock::now;

constexpr double cacheFreshness = 0.5;
constexpr std::int64_t missesToList = 2;

// Synthetic keys are unreliable in these whatever was learned.
constexpr std::array<std::string_view, 1> builtInUnreliable{"com.apple.Spotlight"};
// Clients into which synthetic input does not arrive. Microsoft's client is one of them: a correction
// there erased nothing in the remote session and appended the converted word to what was typed.
constexpr auto remoteDesktopIDs = std::to_array<std::string_view>(
    {"com.carriez.rustdesk", "com.realvnc.vncviewer", "com.teamviewer.TeamViewer", "com.anydesk.anydeskmac",
     "com.apple.ScreenSharing", "com.microsoft.rdc.macos"});

template <std::size_t N> bool isListed(const std::array<std::string_view, N>& ids, std::string_view id) {
    return std::ranges::find(ids, id) != ids.end();
}

std::string appDisplayName(const platform::RunningApplication& app) {
    return app.localizedName.value_or(app.bundleIdentifier.value_or("?"));
}

// The whole set, sorted, under its setting.
void saveBundles(const std::set<std::string>& bundles) {
    (void)platform::Defaults::standard().set(LayoutSwitcher::UNRELIABLE_APPS_KEY,
                                             platform::Defaults::Array(bundles.begin(), bundles.end()));
}

LayoutSwitcher::FrontmostApp frontmostOf(const LayoutSwitcher::FocusedApp& app) {
    return {app.name, app.bundle};
}

} // namespace

void LayoutSwitcher::setFocusedAppCache(std::optional<FocusedApp> app) const {
    focusedAppCache = std::move(app);
    ++frontmostCacheGeneration;
}

LayoutSwitcher::FocusedApp LayoutSwitcher::focusedAppRecord(std::optional<std::int32_t> pid) const {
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

void LayoutSwitcher::refreshFocusedApp() const {
    if (focusRefreshInFlight) {
        return;
    }
    focusRefreshInFlight = true;
    FocusSnapshot::shared().requestCurrent(
        [this, alive = lifetime(), generation = frontmostCacheGeneration](const FocusReading& reading, bool) {
            if (alive.expired()) {
                return;
            }
            focusRefreshInFlight = false;
            if (generation == frontmostCacheGeneration) {
                setFocusedAppCache(focusedAppRecord(reading.pid));
            } else if (!focusedAppCache) {
                refreshFocusedApp();
            }
        });
}

LayoutSwitcher::FrontmostApp LayoutSwitcher::frontmostApp() const {
    if (ComposeStage::isActive()) {
        return focusedAppNow();
    }
    if (!focusedAppCache) {
        refreshFocusedApp();
        std::optional<platform::RunningApplication> front =
            platform::Desktop::current().workspace().frontmostApplication();
        return front ? FrontmostApp{appDisplayName(*front), front->bundleIdentifier}
                     : FrontmostApp{"?", std::nullopt};
    }
    if (now() - focusedAppCache->at >= cacheFreshness) {
        refreshFocusedApp();
    }
    return frontmostOf(*focusedAppCache);
}

LayoutSwitcher::FrontmostApp LayoutSwitcher::focusedAppNow() const {
    if (focusedAppCache && now() - focusedAppCache->at < cacheFreshness) {
        return frontmostOf(*focusedAppCache);
    }
    std::optional<AXText::Element> element =
        AXText::focusedElementNoTimeout(AXCallSite{"Marlet/LayoutSwitcher", "focusedAppNow()", __LINE__});
    FocusedApp record = focusedAppRecord(element ? AXText::pid(*element) : std::nullopt);
    setFocusedAppCache(record);
    return frontmostOf(record);
}

std::string LayoutSwitcher::frontmostAppName() const {
    if (ComposeStage::isActive()) {
        return "ComposeStage";
    }
    FrontmostApp app = frontmostApp();
    SystemSubstitutions::log(app.bundle, app.name);
    return app.name;
}

std::optional<std::string> LayoutSwitcher::cachedFrontmostAppName() const {
    if (focusedAppCache && now() - focusedAppCache->at < cacheFreshness) {
        return focusedAppCache->name;
    }
    return std::nullopt;
}

std::optional<int> LayoutSwitcher::frontmostPID() const {
    (void)frontmostApp();
    if (focusedAppCache && focusedAppCache->pid) {
        return *focusedAppCache->pid;
    }
    return platform::Desktop::current().workspace().frontmostPid();
}

bool LayoutSwitcher::frontmostIsRemoteDesktop() const {
    std::optional<platform::RunningApplication> front =
        platform::Desktop::current().workspace().frontmostApplication();
    return front && front->bundleIdentifier && isListed(remoteDesktopIDs, *front->bundleIdentifier);
}

LayoutAppMode LayoutSwitcher::frontmostAppMode() const {
    return appModeForBundleID(frontmostApp().bundle);
}

bool LayoutSwitcher::frontmostModeIsOff() const {
    return frontmostAppMode() == LayoutAppMode::off;
}

std::optional<std::string> LayoutSwitcher::appNameOfElement(const platform::AXElement& element) {
    std::optional<int> pid = AXText::pid(element);
    std::optional<platform::RunningApplication> app =
        pid ? platform::Desktop::current().workspace().runningApplication(*pid) : std::nullopt;
    if (!app || (!app->localizedName && !app->bundleIdentifier)) {
        return std::nullopt;
    }
    return app->localizedName ? app->localizedName : app->bundleIdentifier;
}

bool LayoutSwitcher::isFrontmostDeliveryUnreliable() const {
    if (ComposeStage::isActive()) {
        std::shared_ptr<ComposeStage> stage = ComposeStage::current();
        return stage && stage->forceAXDelivery;
    }
    std::optional<std::string> bundle = frontmostApp().bundle;
    return bundle && (isListed(builtInUnreliable, *bundle) || learnedUnreliableBundles.contains(*bundle));
}

bool LayoutSwitcher::noteDeliveryMiss(const std::string& bundle, const std::string& name,
                                      bool axWritesRefused) {
    if (isListed(builtInUnreliable, bundle) || learnedUnreliableBundles.contains(bundle)) {
        return false;
    }
    if (axWritesRefused) {
        Log::write("layout/learn: " + name +
                   " — correction did not arrive, but AX write was already refused here; not adding to the "
                   "list, nothing to help with (" +
                   bundle + ")");
        return false;
    }
    const std::int64_t misses = ++deliveryMisses[bundle];
    if (misses < missesToList) {
        Log::write("layout/learn: " + name + " — correction did not reach the field (miss " +
                   std::to_string(misses) + " of 2)");
        return false;
    }
    learnedUnreliableBundles.insert(bundle);
    saveBundles(learnedUnreliableBundles);
    deliveryMisses[bundle] = 0;
    Log::write(
        "layout/learn: " + name +
        " — correction did not arrive twice in a row; writing to the field directly via Accessibility from "
        "now on (" +
        bundle + ")");
    return true;
}

void LayoutSwitcher::resetDeliveryMisses(const std::string& bundle) {
    if (auto entry = deliveryMisses.find(bundle); entry != deliveryMisses.end() && entry->second > 0) {
        entry->second = 0;
    }
}

void LayoutSwitcher::dropAfterAXWriteFailure() {
    std::optional<std::string> bundle = frontmostApp().bundle;
    if (!bundle || !learnedUnreliableBundles.contains(*bundle)) {
        return;
    }
    std::optional<std::int32_t> pid = FocusSnapshot::shared().frontmostPID();
    if (!pid || !AXText::isAXWriteRefused(*pid)) {
        return;
    }
    learnedUnreliableBundles.erase(*bundle);
    saveBundles(learnedUnreliableBundles);
    Log::write(
        "layout/learn: " + frontmostAppName() +
        " — AX write does not work here; removing from the direct delivery list, keystrokes from now on (" +
        *bundle + ")");
}

} // namespace marlet
