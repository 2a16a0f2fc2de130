#pragma once

#include "layout/LayoutAppChoice.hpp"
#include "layout/LayoutAppMode.hpp"
#include "layout/LayoutGates.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutFrontmostApp;

// The mode of each application (normal, only obvious words, off) as the settings keep it, the
// high-risk applications seeded into the exclusions, the settings page's application lists, and
// the mode of the application keys go to now with the gates and ladder it derives. The two
// settings are parsed once and dropped when either changes, on whatever thread writes it; the rest
// is the main thread's.
class LayoutPerAppModes {
public:
    static constexpr std::string_view EXCLUDED_APPS_KEY = "layoutExcludedApps";
    static constexpr std::string_view EXCLUDED_APPS_SEEDED_KEY = "layoutExcludedAppsSeeded";
    static constexpr std::string_view APP_MODES_KEY = "layoutAppModes";

    struct Effects {
        // An application was given a mode other than normal: the word state it may hold is let go.
        std::function<void()> appExcluded;
    };

    LayoutPerAppModes(const LayoutFrontmostApp& frontmost, Effects effects);
    LayoutPerAppModes(const LayoutPerAppModes&) = delete;
    LayoutPerAppModes& operator=(const LayoutPerAppModes&) = delete;

    // The base gates, from MARLET_GATES once per process, at the first use.
    static BoundaryGates baseBoundaryGates();
    // Three or four comma-separated numbers (the unparsable ones dropped), else the defaults.
    static BoundaryGates gatesFromText(const std::optional<std::string>& text);

    // The mode of the application the last key went to, and what it makes of the base gates and
    // ladder.
    LayoutAppMode activeAppMode() const { return activeAppMode_; }
    void setActiveAppMode(LayoutAppMode mode) { activeAppMode_ = mode; }
    BoundaryGates boundaryGates() const;
    LiveLadder liveLadder() const;

    LayoutAppMode appModeForBundleID(const std::optional<std::string>& bundleID) const;
    bool isAppExcluded(const std::optional<std::string>& bundleID) const;
    LayoutAppMode frontmostAppMode() const;
    bool frontmostModeIsOff() const;
    std::map<std::string, LayoutAppMode> appModes() const;
    void setAppModes(const std::map<std::string, LayoutAppMode>& modes);
    std::set<std::string> excludedApps() const;
    void setExcludedApps(const std::set<std::string>& apps);
    bool setAppMode(std::string_view bundleID, LayoutAppMode mode);
    bool excludeApp(std::string_view bundleID) { return setAppMode(bundleID, LayoutAppMode::off); }
    bool includeApp(std::string_view bundleID) { return setAppMode(bundleID, LayoutAppMode::normal); }
    bool excludeAppAtURL(const std::filesystem::path& url);
    void seedHighRiskExclusions();
    std::vector<LayoutAppChoice> configuredAppChoices() const;
    std::vector<LayoutAppChoice> appExclusionCandidates() const;
    static LayoutAppChoice appChoice(std::string_view bundleID, LayoutAppMode mode);

private:
    struct AppModeTable {
        std::map<std::string, LayoutAppMode> modes;
        std::set<std::string> excluded;
    };
    std::shared_ptr<const AppModeTable> appModeTable() const;
    std::set<std::string> configuredIDs() const;

    const LayoutFrontmostApp& frontmost_;
    Effects effects_;
    LayoutAppMode activeAppMode_ = LayoutAppMode::normal;
    mutable std::mutex tableMutex_;
    mutable std::shared_ptr<const AppModeTable> tableCache_;
    std::array<platform::NotificationCenter::Token, 2> settingObservers_;
};

} // namespace marlet
