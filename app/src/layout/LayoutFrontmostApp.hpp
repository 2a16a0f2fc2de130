#pragma once

#include "layout/LayoutSwitcherRecords.hpp"
#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The frontmost application as the switcher's checks and log lines name it, read through a cache
// that answers for half a second, and the applications where synthetic keys get lost, whose
// corrections are written through accessibility instead. Main thread.
class LayoutFrontmostApp {
public:
    using FocusedApp = LayoutSwitcherRecords::FocusedApp;

    // The frontmost application for checks and log lines.
    struct FrontmostApp {
        std::string name;
        std::optional<std::string> bundle;
        bool operator==(const FrontmostApp&) const = default;
    };

    // Applications where corrections did not reach the field.
    static constexpr std::string_view UNRELIABLE_APPS_KEY = "layoutUnreliableDeliveryApps";

    LayoutFrontmostApp();
    LayoutFrontmostApp(const LayoutFrontmostApp&) = delete;
    LayoutFrontmostApp& operator=(const LayoutFrontmostApp&) = delete;

    static const std::set<std::string, std::less<>>& terminalBundleIDs();

    // Replaces the cache; every assignment advances the generation, so that an answer read across
    // one is dropped.
    void setFocusedAppCache(std::optional<FocusedApp> app) const;
    const std::optional<FocusedApp>& focusedAppCache() const { return cache_; }
    std::uint64_t cacheGeneration() const { return cacheGeneration_; }
    bool refreshInFlight() const { return refreshInFlight_; }
    // From the cache, however old (a cache 0.5 s old or older asks for a refresh); from the
    // workspace while it is empty.
    FrontmostApp frontmostApp() const;
    // Read now through accessibility unless the cache is younger than 0.5 s; while the compose
    // stage is on.
    FrontmostApp focusedAppNow() const;
    // "ComposeStage" while the compose stage is on.
    std::string frontmostAppName() const;
    // The cached name while the cache is younger than 0.5 s.
    std::optional<std::string> cachedFrontmostAppName() const;
    std::optional<int> frontmostPID() const;
    bool frontmostIsRemoteDesktop() const;
    bool frontmostIsTerminal() const;
    static std::optional<std::string> appNameOfElement(const platform::AXElement& element);

    // Spotlight, the applications learned so, and the compose stage when it asks for it.
    bool isFrontmostDeliveryUnreliable() const;
    const std::set<std::string>& learnedUnreliableBundles() const { return learnedUnreliable_; }
    // Lists the application and saves the list.
    void learnUnreliableBundle(const std::string& bundle);
    // A correction that did not arrive: true when it put the application on the list now.
    bool noteDeliveryMiss(const std::string& bundle, const std::string& name, bool axWritesRefused);
    void resetDeliveryMisses(const std::string& bundle);
    // An accessibility write refused in a listed application takes it off the list.
    void dropAfterAXWriteFailure();

private:
    FocusedApp focusedAppRecord(std::optional<std::int32_t> pid) const;
    void refreshFocusedApp() const;

    // The cache is refreshed from the queries too, so it is mutable.
    mutable std::optional<FocusedApp> cache_;
    mutable std::uint64_t cacheGeneration_ = 0;
    mutable bool refreshInFlight_ = false;
    std::set<std::string> learnedUnreliable_;
    std::map<std::string, std::int64_t> deliveryMisses_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
