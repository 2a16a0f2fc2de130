#pragma once

#include "ai/CloudConsent.hpp"
#include "common/InterfaceText.hpp"
#include "screenreply/ScreenReplyActivity.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet::QuickActions {

inline constexpr std::string_view enabledKey = "quickActions.enabled";

// The stored setting, true when absent; always true in the quick-actions smoke mode.
bool isEnabled();
// Stores the setting; turning it off cancels the running quick action.
void setEnabled(bool enabled);

// Stored as false, it is also the person's word that everything stays on the Mac.
inline constexpr std::string_view cloudEnabledKey = CloudConsent::everythingLocalKey;

// The stored setting, true when absent.
bool isCloudEnabled();
// Stores the setting and logs the change.
void setCloudEnabled(bool enabled);

struct BusyNotice {
    InterfaceText title;
    InterfaceText detail;
    bool operator==(const BusyNotice&) const = default;
};

// Why a new cloud action cannot start now: a shown result may hold the person's edits, and a screen
// reply holds the card; none when it may start.
std::optional<BusyNotice> busyNotice(bool resultWindowShowsResult,
                                     std::optional<ScreenReplyActivity::Owner> activityOwner,
                                     bool screenReplyGenerating);

} // namespace marlet::QuickActions
